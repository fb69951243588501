#include "LowerEngine/Mixer/SeMixKernels.h"

#include "LowerEngine/SeSampleBuffer.h"

#include <cmath>

namespace SE
{
namespace
{
SeMixRampKernel g_mixRamp = MixChannelRampSse2;

// The stereo fold of one speaker vector: centre and backs at half power onto their side.
void FoldToStereo(const SeSpeakerVector& v, SeUInt32 rule, SeReal32& left, SeReal32& right)
{
    const SeReal32* g = v.volumes;
    if (rule == SE_PANNING_HEADPHONES)
    {
        left = g[SeSpeaker_FrontLeft];
        right = g[SeSpeaker_FrontRight];
        return;
    }
    const SeReal32 centre = g[SeSpeaker_Center] * g[SeSpeaker_Center];
    left = std::sqrt(g[SeSpeaker_FrontLeft] * g[SeSpeaker_FrontLeft] + 0.5f * (centre + g[SeSpeaker_BackLeft] * g[SeSpeaker_BackLeft]));
    right = std::sqrt(g[SeSpeaker_FrontRight] * g[SeSpeaker_FrontRight] + 0.5f * (centre + g[SeSpeaker_BackRight] * g[SeSpeaker_BackRight]));
}

void Ramp(const SeReal32* source, SeReal32* destination, SeReal32 from, SeReal32 to, SeUInt32 frames)
{
    g_mixRamp(source, destination, from, (to - from) / static_cast<SeReal32>(frames), frames);
}
} // namespace

void MixChannelRampScalar(const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames)
{
    if (start == 0.0f && step == 0.0f)
        return;
    SeReal32 gains[4] = {start, start + step, start + 2 * step, start + 3 * step};
    const SeReal32 stride = 4 * step;
    SeUInt32 k = 0;
    for (; k + 4 <= frames; k += 4)
    {
        for (SeUInt32 lane = 0; lane < 4; ++lane)
        {
            destination[k + lane] += source[k + lane] * gains[lane];
            gains[lane] += stride;
        }
    }
    for (SeUInt32 lane = 0; k < frames; ++k, ++lane)
        destination[k] += source[k] * gains[lane];
}

void MixChannelRamp(const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames)
{
    g_mixRamp(source, destination, start, step, frames);
}

void InstallMixKernels(bool useSse2)
{
    g_mixRamp = useSse2 ? MixChannelRampSse2 : MixChannelRampScalar;
}

void MixVoiceIntoBus(const SeSampleBuffer& voice, const SeSpeakerVector* previous, const SeSpeakerVector* next,
                     SeSampleBuffer& bus, SeUInt32 panningRule)
{
    const SeUInt32 frames = bus.maxFrames;
    const SeUInt32 planes = bus.NumChannels();
    for (SeUInt32 j = 0; j < voice.NumChannels(); ++j)
    {
        const SeReal32* source = voice.Plane(j);
        const SeReal32* p = previous[j].volumes;
        const SeReal32* q = next[j].volumes;
        if (planes == 6)
        {
            for (SeUInt32 k = 0; k < 6; ++k)
                Ramp(source, bus.Plane(k), p[k], q[k], frames);
        }
        else if (planes == 4)
        {
            static const SeUInt32 entries[4] = {SeSpeaker_FrontLeft, SeSpeaker_FrontRight, SeSpeaker_BackLeft, SeSpeaker_BackRight};
            for (SeUInt32 k = 0; k < 4; ++k)
                Ramp(source, bus.Plane(k), p[entries[k]], q[entries[k]], frames);
        }
        else if (planes == 2)
        {
            SeReal32 fromLeft, fromRight, toLeft, toRight;
            FoldToStereo(previous[j], panningRule, fromLeft, fromRight);
            FoldToStereo(next[j], panningRule, toLeft, toRight);
            Ramp(source, bus.Plane(0), fromLeft, toLeft, frames);
            Ramp(source, bus.Plane(1), fromRight, toRight, frames);
        }
    }
}

void MixBusIntoParent(const SeSampleBuffer& child, const SeSpeakerVector& previous, const SeSpeakerVector& next,
                      SeSampleBuffer& parent)
{
    const SeUInt32 planes = child.NumChannels();
    if (planes != 2 && planes != 6)
        return;
    for (SeUInt32 k = 0; k < planes && k < parent.NumChannels(); ++k)
        Ramp(child.Plane(k), parent.Plane(k), previous.volumes[k], next.volumes[k], parent.maxFrames);
}

void MixMasterIntoFinal(const SeSampleBuffer& master, const SeSpeakerVector& previous, const SeSpeakerVector& next,
                        SeSampleBuffer& finalMix)
{
    const SeUInt32 frames = finalMix.maxFrames;
    SeReal32* out = static_cast<SeReal32*>(finalMix.data);
    // Interleaved slot s takes plane planes[s] with its entry's ramp.
    static const SeUInt32 stereoPlanes[2] = {0, 1};
    static const SeUInt32 fivePlanes[6] = {0, 1, 2, 5, 3, 4};
    const SeUInt32 channels = master.NumChannels() == 6 ? 6 : 2;
    const SeUInt32* planes = channels == 6 ? fivePlanes : stereoPlanes;
    for (SeUInt32 s = 0; s < channels; ++s)
    {
        const SeUInt32 plane = planes[s];
        const SeReal32* in = master.Plane(plane);
        const SeReal32 start = previous.volumes[plane];
        const SeReal32 step = (next.volumes[plane] - start) / static_cast<SeReal32>(frames);
        SeReal32 gains[4] = {start, start + step, start + 2 * step, start + 3 * step};
        for (SeUInt32 i = 0; i < frames; ++i)
        {
            out[i * channels + s] = in[i] * gains[i & 3];
            if ((i & 3) == 3)
                for (SeReal32& gain : gains)
                    gain += 4 * step;
        }
    }
    finalMix.validFrames = static_cast<SeUInt16>(frames);
}
} // namespace SE
