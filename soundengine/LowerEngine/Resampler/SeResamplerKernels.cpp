#include "LowerEngine/Resampler/SeResamplerKernels.h"

#include "LowerEngine/Resampler/SePitchResampler.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <algorithm>
#include <type_traits>

namespace SE
{
namespace
{
constexpr SeReal32 Int16Scale = 1.0f / 32768.0f; // 2^-15
constexpr SeReal32 FixedScale = 1.0f / 2147483648.0f; // 2^-31

SERESULT Status(const SePitchResampler& r)
{
    return r.outputOffset >= r.framesWanted ? SE_DataReady : SE_DataNeeded;
}

// Sample access by source layout: 16-bit interleaved or float planar.
struct Int16Source
{
    using Sample = SeInt16;
    const SeInt16* data;
    SeUInt32 channels;
    Int16Source(const SeSampleBuffer& in, const SePitchResampler& r)
        : data(static_cast<const SeInt16*>(in.data) + r.inputOffset * r.channels), channels(r.channels)
    {
    }
    SeInt32 At(SeUInt32 frame, SeUInt32 channel) const { return data[frame * channels + channel]; }
    static SeInt32 Last(const SePitchResampler& r, SeUInt32 channel) { return r.lastFrame.i16[channel]; }
    static void Save(SePitchResampler& r, SeUInt32 channel, SeInt32 value)
    {
        r.lastFrame.i16[channel] = static_cast<SeInt16>(value);
    }
    // L (65536 - f) + x f cannot overflow 32 bits, unlike L 65536 + (x - L) f.
    static SeReal32 Mix(SeInt32 left, SeInt32 right, SeInt32 f)
    {
        return static_cast<SeReal32>(left * (65536 - f) + right * f) * FixedScale;
    }
};

struct FloatSource
{
    using Sample = SeReal32;
    const SeSampleBuffer& in;
    SeUInt32 offset;
    FloatSource(const SeSampleBuffer& input, const SePitchResampler& r) : in(input), offset(r.inputOffset) {}
    SeReal32 At(SeUInt32 frame, SeUInt32 channel) const { return in.Plane(channel)[offset + frame]; }
    static SeReal32 Last(const SePitchResampler& r, SeUInt32 channel) { return r.lastFrame.f32[channel]; }
    static void Save(SePitchResampler& r, SeUInt32 channel, SeReal32 value) { r.lastFrame.f32[channel] = value; }
    static SeReal32 Mix(SeReal32 left, SeReal32 right, SeInt32 f)
    {
        return (left * static_cast<SeReal32>(65536 - f) + right * static_cast<SeReal32>(f)) * (1.0f / 65536.0f);
    }
};

// Linear interpolation at a fixed or ramping step. FixedChannels 0 means any count.
template <class Source, SeUInt32 FixedChannels, bool Ramp>
SERESULT Interpolate(SePitchResampler& r, SeSampleBuffer& in, SeSampleBuffer& out)
{
    const SeUInt32 channels = FixedChannels ? FixedChannels : r.channels;
    const Source source(in, r);
    SeUInt8 planes[6];
    // Interleaved sources are deinterleaved here; float planes are in pipeline order already.
    if (std::is_same_v<Source, Int16Source> && channels > 2)
        PipelinePlanes(in.channelMask, channels, planes);
    else
        for (SeUInt32 c = 0; c < 6; ++c)
            planes[c] = static_cast<SeUInt8>(c);
    SeReal32* outPlanes[6];
    for (SeUInt32 c = 0; c < channels; ++c)
        outPlanes[c] = out.Plane(planes[c]) + r.outputOffset;

    const SeUInt32 n = in.validFrames;
    SeUInt32 room = r.framesWanted - r.outputOffset;
    if (Ramp)
        room = std::min(
            room, (SE_RESAMPLER_RAMP_LENGTH - std::min(r.rampPosition, SE_RESAMPLER_RAMP_LENGTH)) / r.rampIncrement);
    const SeInt64 rampDelta = static_cast<SeInt64>(r.targetStep) - static_cast<SeInt64>(r.currentStep);
    SeUInt32 position = r.position;
    SeUInt32 produced = 0;
    for (; produced < room; ++produced)
    {
        const SeUInt32 i = position >> 16;
        if (i >= n)
            break;
        const SeInt32 f = static_cast<SeInt32>(position & 0xFFFF);
        for (SeUInt32 c = 0; c < channels; ++c)
        {
            const auto left = i ? source.At(i - 1, c) : Source::Last(r, c);
            outPlanes[c][produced] = Source::Mix(left, source.At(i, c), f);
        }
        if (Ramp)
        {
            // Signed 64-bit: a falling ramp's delta is negative and the product exceeds 32 bits.
            position += static_cast<SeUInt32>(r.currentStep + rampDelta * r.rampPosition / 1024);
            r.rampPosition += r.rampIncrement;
        }
        else
            position += r.currentStep;
    }
    const SeUInt32 consumed = std::min(position >> 16, n);
    if (consumed > 0)
    {
        for (SeUInt32 c = 0; c < channels; ++c)
            Source::Save(r, c, source.At(consumed - 1, c));
        position -= consumed << 16;
        in.validFrames = static_cast<SeUInt16>(n - consumed);
        r.inputOffset = in.validFrames ? r.inputOffset + consumed : 0;
    }
    r.position = position;
    r.outputOffset += produced;
    return Status(r);
}

SERESULT BypassFloat(SePitchResampler& r, SeSampleBuffer& in, SeSampleBuffer& out)
{
    const SeUInt32 frames = BypassFrames(r, in);
    for (SeUInt32 c = 0; c < r.channels; ++c)
    {
        const SeReal32* from = in.Plane(c) + r.inputOffset;
        std::copy(from, from + frames, out.Plane(c) + r.outputOffset);
        if (frames)
            r.lastFrame.f32[c] = from[frames - 1];
    }
    r.outputOffset += frames;
    in.validFrames = static_cast<SeUInt16>(in.validFrames - frames);
    r.inputOffset = in.validFrames ? r.inputOffset + frames : 0;
    r.position = SE_RESAMPLER_UNITY_STEP;
    return Status(r);
}

SeResamplerKernel g_kernels[SE_RESAMPLER_KERNEL_COUNT] = {
    // bypass: 16-bit 1, 2, 3-4, 5-6 channels; float 1, 2, 3-4, 5-6 channels
    BypassInt16Flat,
    BypassInt16Stereo,
    BypassInt16Flat,
    BypassInt16Flat,
    BypassFloat,
    BypassFloat,
    BypassFloat,
    BypassFloat,
    // fixed step
    Interpolate<Int16Source, 1, false>,
    Interpolate<Int16Source, 2, false>,
    Interpolate<Int16Source, 0, false>,
    Interpolate<Int16Source, 0, false>,
    Interpolate<FloatSource, 1, false>,
    Interpolate<FloatSource, 2, false>,
    Interpolate<FloatSource, 0, false>,
    Interpolate<FloatSource, 0, false>,
    // ramping step
    Interpolate<Int16Source, 1, true>,
    Interpolate<Int16Source, 2, true>,
    Interpolate<Int16Source, 0, true>,
    Interpolate<Int16Source, 0, true>,
    Interpolate<FloatSource, 1, true>,
    Interpolate<FloatSource, 2, true>,
    Interpolate<FloatSource, 0, true>,
    Interpolate<FloatSource, 0, true>,
};
} // namespace

SeResamplerKernel ResamplerKernel(SeUInt32 kernelIndex, SeUInt32 state)
{
    return g_kernels[kernelIndex + 8 * state];
}

void InstallResamplerKernels(bool useSse2)
{
    g_kernels[0] = g_kernels[2] = g_kernels[3] = useSse2 ? BypassInt16FlatSse2 : BypassInt16Flat;
    g_kernels[1] = useSse2 ? BypassInt16StereoSse2 : BypassInt16Stereo;
}

void PipelinePlanes(SeUInt32 channelMask, SeUInt32 channels, SeUInt8 (&planes)[6])
{
    const bool hasLfe = (channelMask & SE_SPEAKER_LOW_FREQUENCY) != 0;
    const SeUInt32 lfeIndex = static_cast<SeUInt32>(__builtin_popcount(channelMask & (SE_SPEAKER_LOW_FREQUENCY - 1)));
    for (SeUInt32 j = 0; j < channels && j < 6; ++j)
    {
        if (!hasLfe || j < lfeIndex)
            planes[j] = static_cast<SeUInt8>(j);
        else if (j == lfeIndex)
            planes[j] = static_cast<SeUInt8>(channels - 1);
        else
            planes[j] = static_cast<SeUInt8>(j - 1);
    }
}

SeUInt32 BypassFrames(const SePitchResampler& r, const SeSampleBuffer& in)
{
    return std::min<SeUInt32>(r.framesWanted - r.outputOffset, in.validFrames);
}

SERESULT FinishBypassInt16(SePitchResampler& r, SeSampleBuffer& in, SeUInt32 frames)
{
    if (frames)
    {
        const SeInt16* last = static_cast<const SeInt16*>(in.data) + (r.inputOffset + frames - 1) * r.channels;
        for (SeUInt32 c = 0; c < r.channels; ++c)
            r.lastFrame.i16[c] = last[c];
    }
    r.outputOffset += frames;
    in.validFrames = static_cast<SeUInt16>(in.validFrames - frames);
    r.inputOffset = in.validFrames ? r.inputOffset + frames : 0;
    r.position = SE_RESAMPLER_UNITY_STEP;
    return Status(r);
}

SERESULT BypassInt16Flat(SePitchResampler& r, SeSampleBuffer& in, SeSampleBuffer& out)
{
    const SeUInt32 frames = BypassFrames(r, in);
    const SeInt16* from = static_cast<const SeInt16*>(in.data) + r.inputOffset * r.channels;
    SeReal32* to = static_cast<SeReal32*>(out.data) + r.outputOffset * r.channels;
    for (SeUInt32 i = 0; i < frames * r.channels; ++i)
        to[i] = from[i] * Int16Scale;
    return FinishBypassInt16(r, in, frames);
}

SERESULT BypassInt16Stereo(SePitchResampler& r, SeSampleBuffer& in, SeSampleBuffer& out)
{
    const SeUInt32 frames = BypassFrames(r, in);
    const SeInt16* from = static_cast<const SeInt16*>(in.data) + r.inputOffset * 2;
    SeReal32* left = out.Plane(0) + r.outputOffset;
    SeReal32* right = out.Plane(1) + r.outputOffset;
    for (SeUInt32 i = 0; i < frames; ++i)
    {
        left[i] = from[2 * i] * Int16Scale;
        right[i] = from[2 * i + 1] * Int16Scale;
    }
    return FinishBypassInt16(r, in, frames);
}
} // namespace SE
