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
    // (n/8) and its bit-reversed order (n/4).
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
            for (SeUInt32 k = 0; k < h / 2; ++k)
            {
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

// In-place forward complex FFT of h points (re, im), input in natural order.
void Fft(SeReal32* re, SeReal32* im, SeUInt32 h, const Tables::Size& s)
{
    for (SeUInt32 k = 0; k < h; ++k)
    {
        const SeUInt32 r = s.reversed[k];
        if (r > k)
        {
            std::swap(re[k], re[r]);
            std::swap(im[k], im[r]);
        }
    }
    for (SeUInt32 span = 1; span < h; span <<= 1)
    {
        const SeUInt32 stride = h / (2 * span);
        for (SeUInt32 start = 0; start < h; start += 2 * span)
        {
            for (SeUInt32 j = 0; j < span; ++j)
            {
                const SeReal32 c = s.fftCos[j * stride], sn = s.fftSin[j * stride];
                const SeUInt32 a = start + j, b = a + span;
                const SeReal32 tr = re[b] * c + im[b] * sn;
                const SeReal32 ti = im[b] * c - re[b] * sn;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}
} // namespace

void SeVorbisImdct(const SeReal32* x, SeReal32* y, SeUInt32 n, SeReal32* work)
{
    const Tables::Size& s = Get().sizes[static_cast<SeUInt32>(__builtin_ctz(n))];
    const SeUInt32 m = n / 2, h = m / 2;
    SeReal32* re = work;
    SeReal32* im = work + h;
    // DCT-IV of the m spectral values: pre-twiddle, h-point FFT, post-twiddle.
    for (SeUInt32 k = 0; k < h; ++k)
    {
        const SeReal32 a = x[2 * k], b = x[m - 1 - 2 * k];
        re[k] = a * s.preCos[k] + b * s.preSin[k];
        im[k] = b * s.preCos[k] - a * s.preSin[k];
    }
    Fft(re, im, h, s);
    SeReal32* u = work + m; // the DCT-IV output, m values
    for (SeUInt32 k = 0; k < h; ++k)
    {
        const SeReal32 r = re[k] * s.postCos[k] + im[k] * s.postSin[k];
        const SeReal32 i = im[k] * s.postCos[k] - re[k] * s.postSin[k];
        u[2 * k] = r;
        u[m - 1 - 2 * k] = -i;
    }
    // The MDCT's symmetries unfold the m values into n outputs.
    for (SeUInt32 i = 0; i < m / 2; ++i)
        y[i] = u[i + m / 2];
    for (SeUInt32 i = m / 2; i < 3 * m / 2; ++i)
        y[i] = -u[3 * m / 2 - 1 - i];
    for (SeUInt32 i = 3 * m / 2; i < n; ++i)
        y[i] = -u[i - 3 * m / 2];
}

const SeReal32* SeVorbisWindowSlope(SeUInt32 size)
{
    if (size < (1u << (MinLog2 - 1)) || size > (1u << (MaxLog2 - 1)) || (size & (size - 1)))
        return nullptr;
    return Get().slopes[__builtin_ctz(size)].data();
}
} // namespace SE
