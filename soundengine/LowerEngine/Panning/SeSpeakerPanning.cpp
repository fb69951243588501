#include "LowerEngine/Panning/SeSpeakerPanning.h"

#include <array>
#include <cmath>

namespace SE::SpeakerPanning
{
namespace
{
constexpr SeReal32 Sqrt1Over2 = 0.70710677f;
constexpr SeReal32 OneThird = 0.33333334f;
constexpr SeReal32 InverseTwoPi = 0.15915494f;
constexpr SeReal32 Pi = 3.14159265f;

const std::array<SeReal32, 256> g_angleTable = []
{
    std::array<SeReal32, 256> table{};
    for (SeUInt32 i = 0; i < 256; ++i)
    {
        const double s = std::sin(static_cast<double>(i) * 3.14159265358979323846 / 256.0);
        table[i] = static_cast<SeReal32>(s * s);
    }
    return table;
}();

SeReal32 Root(SeReal32 energy)
{
    return energy > 0.0f ? std::sqrt(energy) : 0.0f;
}

void Clear(SeSpeakerVector& vector)
{
    vector = SeSpeakerVector{};
}

void Multiply(SeSpeakerVector& vector, const SeSpeakerVector& gains)
{
    for (SeUInt32 k = 0; k < 6; ++k)
        vector.volumes[k] *= gains.volumes[k];
}

// Input channels of a mask, in mask order, as speaker entries (the low frequency left out).
SeUInt32 SpeakersOf(SeUInt32 mask, SeUInt32* speakers)
{
    static constexpr SeUInt32 Bits[] = {1, 2, 4, 16, 32};
    static constexpr SeUInt32 Entries[] = {
        SeSpeaker_FrontLeft, SeSpeaker_FrontRight, SeSpeaker_Center, SeSpeaker_BackLeft, SeSpeaker_BackRight};
    SeUInt32 count = 0;
    for (SeUInt32 i = 0; i < 5; ++i)
    {
        if (mask & Bits[i])
            speakers[count++] = Entries[i];
    }
    return count;
}

// Each channel on its own speaker; headphones take the centre and the backs on the fronts.
void Direct(SeUInt32 mask, SeUInt32 rule, SeSpeakerVector* volumes)
{
    SeUInt32 speakers[5];
    const SeUInt32 count = SpeakersOf(mask, speakers);
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeSpeakerVector& v = volumes[i];
        Clear(v);
        const SeUInt32 speaker = speakers[i];
        if (rule != SE_PANNING_HEADPHONES || speaker <= SeSpeaker_FrontRight)
            v.volumes[speaker] = 1.0f;
        else if (speaker == SeSpeaker_Center)
            v.volumes[SeSpeaker_FrontLeft] = v.volumes[SeSpeaker_FrontRight] = Sqrt1Over2;
        else
            v.volumes[speaker == SeSpeaker_BackLeft ? SeSpeaker_FrontLeft : SeSpeaker_FrontRight] = Sqrt1Over2;
    }
}

// The angle of (x, y) in 0..2 pi.
SeReal32 Angle(SeReal32 x, SeReal32 y)
{
    if (x == 0.0f)
        return y > 0.0f ? Pi / 2.0f : y < 0.0f ? 3.0f * Pi / 2.0f : Pi / 4.0f;
    const SeReal32 angle = std::atan2(y, x);
    return angle < 0.0f ? angle + 2.0f * Pi : angle;
}

// Which input channel takes which slice of the arc, from the highest angle down.
const SeUInt32* SpreadOrder(SeUInt32 channels)
{
    static constexpr SeUInt32 Orders[5][5] = {{0}, {0, 1}, {0, 2, 1}, {2, 0, 1, 3}, {3, 0, 2, 1, 4}};
    return channels >= 1 && channels <= 5 ? Orders[channels - 1] : nullptr;
}
} // namespace

SeReal32 AngleTable(SeUInt32 index)
{
    return g_angleTable[index & 255];
}

void AccumulateAnglePanGains(SeUInt32 step, SeReal32 centre, SeUInt32 rule, SeSpeakerVector& energies)
{
    SeReal32* e = energies.volumes;
    step &= CircleSteps - 1;
    if (rule == SE_PANNING_HEADPHONES)
    {
        const SeUInt32 folded = step >= 256 ? CircleSteps - step : step;
        const SeReal32 t = folded == 256 ? 1.0f : g_angleTable[folded / 2];
        e[SeSpeaker_FrontLeft] += t;
        e[SeSpeaker_FrontRight] += 1.0f - t;
        return;
    }
    if (rule != SE_PANNING_SPEAKERS)
        return;
    if (step >= 384)
    {
        const SeReal32 t = g_angleTable[step - 256];
        e[SeSpeaker_FrontRight] += 1.0f - t;
        e[SeSpeaker_BackRight] += t;
    }
    else if (step >= 256)
    {
        const SeReal32 t = g_angleTable[step - 256];
        e[SeSpeaker_BackLeft] += 1.0f - t;
        e[SeSpeaker_BackRight] += t;
    }
    else if (step >= 128)
    {
        const SeReal32 t = g_angleTable[step];
        e[SeSpeaker_FrontLeft] += t;
        e[SeSpeaker_BackLeft] += 1.0f - t;
    }
    else if (centre <= 0.0f)
    {
        const SeReal32 t = g_angleTable[step];
        e[SeSpeaker_FrontLeft] += t;
        e[SeSpeaker_FrontRight] += 1.0f - t;
    }
    else
    {
        const SeReal32 t = g_angleTable[step];
        const SeReal32 u = g_angleTable[2 * step];
        e[SeSpeaker_Center] += u * centre;
        if (step < 64)
        {
            e[SeSpeaker_FrontLeft] += (1.0f - centre) * t;
            e[SeSpeaker_FrontRight] += (1.0f - centre) * (1.0f - t) + (1.0f - u) * centre;
        }
        else
        {
            e[SeSpeaker_FrontLeft] += (1.0f - centre) * t + (1.0f - u) * centre;
            e[SeSpeaker_FrontRight] += (1.0f - centre) * (1.0f - t);
        }
    }
}

void Compute2DPanGains(SeReal32 x, SeReal32 y, SeReal32 centre, SeUInt32 rule, SeSpeakerVector& gains)
{
    Clear(gains);
    SeReal32* g = gains.volumes;
    if (rule == SE_PANNING_HEADPHONES)
    {
        g[SeSpeaker_FrontLeft] = Root(1.0f - x);
        g[SeSpeaker_FrontRight] = Root(x);
        return;
    }
    SeReal32 left = (1.0f - x) * y;
    SeReal32 right = x * y;
    SeReal32 middle = 0.0f;
    if (centre > 0.0f)
    {
        if (x >= 0.5f)
        {
            middle = 2.0f * (1.0f - x) * y * centre;
            right = 2.0f * (x - 0.5f) * y * centre + (1.0f - centre) * right;
            left = (1.0f - centre) * left;
        }
        else
        {
            middle = 2.0f * x * y * centre;
            left = (1.0f - 2.0f * x) * y * centre + (1.0f - centre) * left;
            right = (1.0f - centre) * right;
        }
    }
    g[SeSpeaker_FrontLeft] = Root(left);
    g[SeSpeaker_FrontRight] = Root(right);
    g[SeSpeaker_Center] = Root(middle);
    g[SeSpeaker_BackLeft] = Root((1.0f - y) * (1.0f - x));
    g[SeSpeaker_BackRight] = Root((1.0f - y) * x);
}

void Compute2DSurroundPanGains(SeReal32 x, SeReal32 y, SeSpeakerVector& gains)
{
    Clear(gains);
    SeReal32* g = gains.volumes;
    const SeReal32 rear = y >= 0.5f ? 0.8f - 0.8f * y : 1.0f - 1.2f * y;
    const SeReal32 d = (2.0f - 2.0f * x) / 3.0f;
    g[SeSpeaker_FrontLeft] = Root((1.0f - rear) * d);
    g[SeSpeaker_FrontRight] = Root((1.0f - rear) * (2.0f / 3.0f - d));
    g[SeSpeaker_Center] = Root((1.0f - rear) * OneThird);
    g[SeSpeaker_BackLeft] = Root(rear * (1.0f - x));
    g[SeSpeaker_BackRight] = Root(rear * x);
}

void Compute3DPanGains(SeReal32 x, SeReal32 y, SeReal32 centre, SeUInt32 rule, SeSpeakerVector& gains)
{
    SeReal32* g = gains.volumes;
    if (rule == SE_PANNING_HEADPHONES)
    {
        Clear(gains);
        if (x == 0.0f && y == 0.0f)
        {
            g[SeSpeaker_FrontLeft] = g[SeSpeaker_FrontRight] = Sqrt1Over2;
            return;
        }
        SeReal32 q = x / std::sqrt(x * x + y * y);
        q = q < -1.0f ? -1.0f : q > 1.0f ? 1.0f : q;
        const SeUInt32 step = static_cast<SeUInt32>(std::acos(q) * 512.0f * InverseTwoPi + 0.5f);
        SeSpeakerVector energies;
        AccumulateAnglePanGains(step, centre, rule, energies);
        g[SeSpeaker_FrontLeft] = Root(energies.volumes[SeSpeaker_FrontLeft]);
        g[SeSpeaker_FrontRight] = Root(energies.volumes[SeSpeaker_FrontRight]);
        return;
    }
    if (rule != SE_PANNING_SPEAKERS)
        return;
    Clear(gains);
    if (x == 0.0f && y == 0.0f)
    {
        g[SeSpeaker_FrontLeft] = g[SeSpeaker_FrontRight] = g[SeSpeaker_BackLeft] = g[SeSpeaker_BackRight] = 0.5f;
        return;
    }
    const SeReal32 inverse = 1.0f / std::sqrt(x * x + y * y);
    const SeReal32 nx = x * inverse;
    const SeReal32 ny = y * inverse;
    if (x > 0.0f && y > 0.0f)
    {
        if (centre <= 0.0f)
        {
            g[SeSpeaker_FrontLeft] = ny;
            g[SeSpeaker_FrontRight] = nx;
            return;
        }
        const SeReal32 m = 2.0f * nx * nx - 1.0f;
        g[SeSpeaker_Center] = Root(1.0f - m * m) * std::sqrt(centre);
        const SeReal32 k = Root(1.0f - centre);
        if (x > y)
        {
            g[SeSpeaker_FrontLeft] = k * ny;
            g[SeSpeaker_FrontRight] = Root(nx * nx * (1.0f - centre) + m * m * centre);
        }
        else
        {
            g[SeSpeaker_FrontRight] = k * nx;
            g[SeSpeaker_FrontLeft] = Root(ny * ny * (1.0f - centre) + m * m * centre);
        }
    }
    else if (x > 0.0f)
    {
        g[SeSpeaker_FrontRight] = nx;
        g[SeSpeaker_BackRight] = -ny;
    }
    else if (y > 0.0f)
    {
        g[SeSpeaker_FrontLeft] = ny;
        g[SeSpeaker_BackLeft] = -nx;
    }
    else
    {
        g[SeSpeaker_BackLeft] = -nx;
        g[SeSpeaker_BackRight] = -ny;
    }
}

void Compute2DVolumes(SeReal32 x, SeReal32 y, SeReal32 centre, bool panning, SeUInt32 channelMask, SeUInt32 rule,
    SeSpeakerVector* volumes)
{
    const bool headphones = rule == SE_PANNING_HEADPHONES;
    SeSpeakerVector gains;
    switch (channelMask & ~8u)
    {
    case 4:
        Compute2DPanGains(panning ? x : 0.5f, panning ? y : 1.0f, centre, rule, volumes[0]);
        return;
    case 3:
        Clear(volumes[0]);
        Clear(volumes[1]);
        volumes[0].volumes[SeSpeaker_FrontLeft] = 1.0f;
        volumes[1].volumes[SeSpeaker_FrontRight] = 1.0f;
        if (!panning)
            return;
        volumes[0].volumes[SeSpeaker_BackLeft] = 1.0f;
        volumes[1].volumes[SeSpeaker_BackRight] = 1.0f;
        Compute2DPanGains(x, y, 0.0f, rule, gains);
        Multiply(volumes[0], gains);
        Multiply(volumes[1], gains);
        return;
    case 7:
    {
        Direct(channelMask, rule, volumes);
        if (headphones)
            volumes[2].volumes[SeSpeaker_FrontLeft] = volumes[2].volumes[SeSpeaker_FrontRight] = 0.5f;
        if (!panning)
            return;
        Compute2DSurroundPanGains(x, y, gains);
        const SeReal32* g = gains.volumes;
        if (headphones)
        {
            volumes[0].volumes[SeSpeaker_FrontLeft] = Root(g[0] * g[0] + 0.5f * g[3] * g[3]);
            volumes[1].volumes[SeSpeaker_FrontRight] = Root(g[1] * g[1] + 0.5f * g[4] * g[4]);
            volumes[2].volumes[SeSpeaker_FrontLeft] = Sqrt1Over2 * Root(g[2] * g[2] + 0.5f * g[3] * g[3]);
            volumes[2].volumes[SeSpeaker_FrontRight] = Sqrt1Over2 * Root(g[2] * g[2] + 0.5f * g[4] * g[4]);
            return;
        }
        volumes[0].volumes[SeSpeaker_BackLeft] = 1.0f;
        volumes[1].volumes[SeSpeaker_BackRight] = 1.0f;
        volumes[2].volumes[SeSpeaker_BackLeft] = volumes[2].volumes[SeSpeaker_BackRight] = 0.5f;
        for (SeUInt32 i = 0; i < 3; ++i)
            Multiply(volumes[i], gains);
        return;
    }
    case 51:
    case 55:
    {
        const SeUInt32 count = channelMask & 4 ? 5 : 4;
        Direct(channelMask, rule, volumes);
        if (!panning)
            return;
        if (count == 4)
            Compute2DPanGains(x, y, 0.0f, SE_PANNING_SPEAKERS, gains);
        else
            Compute2DSurroundPanGains(x, y, gains);
        if (!headphones)
        {
            for (SeUInt32 i = 0; i < count; ++i)
                Multiply(volumes[i], gains);
            return;
        }
        const SeReal32* g = gains.volumes;
        volumes[0].volumes[SeSpeaker_FrontLeft] = g[SeSpeaker_FrontLeft];
        volumes[1].volumes[SeSpeaker_FrontRight] = g[SeSpeaker_FrontRight];
        const SeUInt32 back = count - 2;
        if (count == 5)
            volumes[2].volumes[SeSpeaker_FrontLeft] = volumes[2].volumes[SeSpeaker_FrontRight] =
                Sqrt1Over2 * g[SeSpeaker_Center];
        volumes[back].volumes[SeSpeaker_FrontLeft] = Sqrt1Over2 * g[SeSpeaker_BackLeft];
        volumes[back + 1].volumes[SeSpeaker_FrontRight] = Sqrt1Over2 * g[SeSpeaker_BackRight];
        return;
    }
    default:
        Direct(channelMask, rule, volumes);
        return;
    }
}

void Compute3DSpreadVolumes(SeReal32 x, SeReal32 y, SeReal32 centre, SeReal32 spreadPercent, SeUInt32 rule,
    SeSpeakerVector* volumes, SeUInt32 channels)
{
    if (channels == 0)
        return;
    if (!(spreadPercent > 0.0f))
    {
        Compute3DPanGains(x, y, centre, rule, volumes[0]);
        if (channels < 2)
            return;
        const SeReal32 share = 1.0f / std::sqrt(static_cast<SeReal32>(channels));
        for (SeUInt32 k = 0; k < 6; ++k)
            volumes[0].volumes[k] *= share;
        for (SeUInt32 i = 1; i < channels; ++i)
            volumes[i] = volumes[0];
        return;
    }
    const SeReal32 n = static_cast<SeReal32>(channels);
    const SeReal32 width = spreadPercent * 512.0f * 0.01f / n;
    SeReal32 start = static_cast<SeReal32>(channels / 2) * width + Angle(x, y) * InverseTwoPi * 512.0f;
    if (channels % 2 == 0)
        start -= width / 2.0f;
    const SeUInt32 segments = static_cast<SeUInt32>(std::ceil(width / 128.0f));
    const SeUInt32 points = segments + 1;
    const SeReal32 spacing = width / static_cast<SeReal32>(points);
    const SeReal32 first = spacing * static_cast<SeReal32>(points / 2);
    if (segments % 2 == 1)
        start -= spacing / 2.0f;
    const SeUInt32* order = SpreadOrder(channels);
    const SeReal32 norm = 1.0f / (n * static_cast<SeReal32>(points));
    for (SeUInt32 slice = 0; slice < channels; ++slice)
    {
        SeSpeakerVector& v = volumes[order ? order[slice] : slice];
        Clear(v);
        for (SeUInt32 p = 0; p < points; ++p)
        {
            const SeReal32 direction = start + first - static_cast<SeReal32>(p) * spacing;
            const int32_t step = static_cast<int32_t>(std::floor(direction + 0.5f));
            AccumulateAnglePanGains(static_cast<SeUInt32>(step) & (CircleSteps - 1), centre, rule, v);
        }
        for (SeUInt32 k = 0; k < 6; ++k)
            v.volumes[k] = Root(v.volumes[k] * norm);
        start -= width;
    }
}
} // namespace SE::SpeakerPanning
