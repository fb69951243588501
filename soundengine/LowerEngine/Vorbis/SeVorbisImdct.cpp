#include "LowerEngine/Vorbis/SeVorbisImdct.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace SE
{
namespace
{
constexpr SeUInt32 MinLog2 = 8;
constexpr SeUInt32 MaxLog2 = 12;

struct Tables
{
    // Per block size n: the pre- and post-twiddles of the DCT-IV (n/4 each), the FFT's twiddles
    // stage by stage (the stage of span s from s - 1, n/4 - 1 in all) and its bit-reversed order
    // (n/4).
    struct Size
    {
        std::vector<SeReal32> preCos, preSin, postCos, postSin, fftCos, fftSin;
        std::vector<SeUInt32> reversed;
    };
    Size sizes[MaxLog2 + 1];
    std::vector<SeReal32> slopes[MaxLog2]; // by log2 of the slope length

    Tables()
    {
        const double pi = std::numbers::pi;
        for (SeUInt32 log2 = MinLog2; log2 <= MaxLog2; ++log2)
        {
            const SeUInt32 n = 1u << log2, m = n / 2, h = m / 2;
            Size& s = sizes[log2];
            for (SeUInt32 k = 0; k < h; ++k)
            {
                s.preCos.push_back(static_cast<SeReal32>(std::cos(pi * (4 * k + 1) / (4.0 * m))));
                s.preSin.push_back(static_cast<SeReal32>(std::sin(pi * (4 * k + 1) / (4.0 * m))));
                s.postCos.push_back(static_cast<SeReal32>(std::cos(pi * k / m)));
                s.postSin.push_back(static_cast<SeReal32>(std::sin(pi * k / m)));
            }
            for (SeUInt32 span = 1; span < h; span <<= 1)
                for (SeUInt32 j = 0; j < span; ++j)
                {
                    const SeUInt32 k = j * (h / (2 * span));
                    s.fftCos.push_back(static_cast<SeReal32>(std::cos(2 * pi * k / h)));
                    s.fftSin.push_back(static_cast<SeReal32>(std::sin(2 * pi * k / h)));
                }
            const SeUInt32 bits = log2 - 2;
            for (SeUInt32 k = 0; k < h; ++k)
            {
                SeUInt32 r = 0;
                for (SeUInt32 b = 0; b < bits; ++b)
                    r |= ((k >> b) & 1) << (bits - 1 - b);
                s.reversed.push_back(r);
            }
        }
        for (SeUInt32 log2 = MinLog2 - 1; log2 < MaxLog2; ++log2)
        {
            const SeUInt32 size = 1u << log2;
            for (SeUInt32 i = 0; i < size; ++i)
            {
                const double x = std::sin((i + 0.5) / size * pi / 2);
                slopes[log2].push_back(static_cast<SeReal32>(std::sin(pi / 2 * x * x)));
            }
        }
    }
};

const Tables& Get()
{
    static const Tables tables;
    return tables;
}

// One block of an FFT stage: the span pairs (a, b) through their twiddles. The halves and the
// stage's twiddles are contiguous, so the pairs run as vectors.
void Butterflies(SeReal32* __restrict ra, SeReal32* __restrict ia, SeReal32* __restrict rb, SeReal32* __restrict ib,
    const SeReal32* __restrict c, const SeReal32* __restrict sn, SeUInt32 span)
{
    for (SeUInt32 j = 0; j < span; ++j)
    {
        const SeReal32 tr = rb[j] * c[j] + ib[j] * sn[j];
        const SeReal32 ti = ib[j] * c[j] - rb[j] * sn[j];
        rb[j] = ra[j] - tr;
        ib[j] = ia[j] - ti;
        ra[j] += tr;
        ia[j] += ti;
    }
}

// In-place forward complex FFT of h points (re, im), input in bit-reversed order. The first two
// stages run together on groups of four points, the others block by block.
void Fft(SeReal32* re, SeReal32* im, SeUInt32 h, const Tables::Size& s)
{
    const SeReal32 c0 = s.fftCos[0], s0 = s.fftSin[0], c1 = s.fftCos[1], s1 = s.fftSin[1], c2 = s.fftCos[2],
                   s2 = s.fftSin[2];
    for (SeUInt32 g = 0; g < h; g += 4)
    {
        SeReal32* r = re + g;
        SeReal32* i = im + g;
        for (SeUInt32 a = 0; a < 4; a += 2)
        {
            const SeReal32 tr = r[a + 1] * c0 + i[a + 1] * s0;
            const SeReal32 ti = i[a + 1] * c0 - r[a + 1] * s0;
            r[a + 1] = r[a] - tr;
            i[a + 1] = i[a] - ti;
            r[a] += tr;
            i[a] += ti;
        }
        const SeReal32 tr0 = r[2] * c1 + i[2] * s1, ti0 = i[2] * c1 - r[2] * s1;
        const SeReal32 tr1 = r[3] * c2 + i[3] * s2, ti1 = i[3] * c2 - r[3] * s2;
        r[2] = r[0] - tr0;
        i[2] = i[0] - ti0;
        r[0] += tr0;
        i[0] += ti0;
        r[3] = r[1] - tr1;
        i[3] = i[1] - ti1;
        r[1] += tr1;
        i[1] += ti1;
    }
    for (SeUInt32 span = 4; span < h; span <<= 1)
        for (SeUInt32 start = 0; start < h; start += 2 * span)
            Butterflies(re + start, im + start, re + start + span, im + start + span, s.fftCos.data() + span - 1,
                s.fftSin.data() + span - 1, span);
}
} // namespace

void SeVorbisImdct(const SeReal32* x, SeReal32* y, SeUInt32 n, SeReal32* work)
{
    const Tables::Size& s = Get().sizes[static_cast<SeUInt32>(__builtin_ctz(n))];
    const SeUInt32 m = n / 2, h = m / 2;
    SeReal32* re = work;
    SeReal32* im = work + h;
    // DCT-IV of the m spectral values: pre-twiddle (into the FFT's bit-reversed order), h-point
    // FFT, post-twiddle.
    for (SeUInt32 k = 0; k < h; ++k)
    {
        const SeReal32 a = x[2 * k], b = x[m - 1 - 2 * k];
        const SeUInt32 r = s.reversed[k];
        re[r] = a * s.preCos[k] + b * s.preSin[k];
        im[r] = b * s.preCos[k] - a * s.preSin[k];
    }
    Fft(re, im, h, s);
    // The DCT-IV's outputs u[2k] = r and u[m - 1 - 2k] = -i unfold by the MDCT's symmetries into the
    // n outputs: y[i] = u[i + m/2] below m/2, -u[3m/2 - 1 - i] up to 3m/2, -u[i - 3m/2] above.
    const SeUInt32 q = m / 2;
    for (SeUInt32 k = 0; k < h; ++k)
    {
        const SeReal32 r = re[k] * s.postCos[k] + im[k] * s.postSin[k];
        const SeReal32 i = im[k] * s.postCos[k] - re[k] * s.postSin[k];
        y[3 * q - 1 - 2 * k] = -r;
        y[q + 2 * k] = i;
        if (k < h / 2)
        {
            y[2 * k + 3 * q] = -r;
            y[q - 1 - 2 * k] = -i;
        }
        else
        {
            y[2 * k - q] = r;
            y[5 * q - 1 - 2 * k] = i;
        }
    }
}

const SeReal32* SeVorbisWindowSlope(SeUInt32 size)
{
    if (size < (1u << (MinLog2 - 1)) || size > (1u << (MaxLog2 - 1)) || (size & (size - 1)))
        return nullptr;
    return Get().slopes[__builtin_ctz(size)].data();
}
} // namespace SE
