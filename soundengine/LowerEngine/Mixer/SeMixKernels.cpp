#include "LowerEngine/Mixer/SeMixKernels.h"

#include "LowerEngine/SeSampleBuffer.h"

#include <cmath>

namespace SE
{
namespace
{
SeMixRampKernel g_mixRamp = MixChannelRampSse2;
SeMixRampPairKernel g_mixRampPair = MixChannelRampPairSse2;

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
    left = std::sqrt(g[SeSpeaker_FrontLeft] * g[SeSpeaker_FrontLeft]
        + 0.5f * (centre + g[SeSpeaker_BackLeft] * g[SeSpeaker_BackLeft]));
    right = std::sqrt(g[SeSpeaker_FrontRight] * g[SeSpeaker_FrontRight]
        + 0.5f * (centre + g[SeSpeaker_BackRight] * g[SeSpeaker_BackRight]));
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

void MixChannelRampPairScalar(const SeReal32* source, SeReal32* first, SeReal32* second, SeReal32 firstStart,
    SeReal32 firstStep, SeReal32 secondStart, SeReal32 secondStep, SeUInt32 frames)
{
    MixChannelRampScalar(source, first, firstStart, firstStep, frames);
    MixChannelRampScalar(source, second, secondStart, secondStep, frames);
}

void MixChannelRamp(const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames)
{
    g_mixRamp(source, destination, start, step, frames);
}

void InstallMixKernels(bool useSse2)
{
    g_mixRamp = useSse2 ? MixChannelRampSse2 : MixChannelRampScalar;
    g_mixRampPair = useSse2 ? MixChannelRampPairSse2 : MixChannelRampPairScalar;
}

namespace
{
// The speaker entry of each plane of a mask, planes in pipeline order; answers the plane count.
SeUInt32 PlaneSpeakers(SeUInt32 channelMask, SeUInt8 (&speakers)[6])
{
    // Mask bits from the lowest up, the low-frequency one last.
    static const SeUInt8 bySpeakerBit[6] = {SeSpeaker_FrontLeft, SeSpeaker_FrontRight, SeSpeaker_Center,
        SeSpeaker_LowFrequency, SeSpeaker_BackLeft, SeSpeaker_BackRight};
    SeUInt32 count = 0;
    for (SeUInt32 bit = 0; bit < 6; ++bit)
        if (bit != 3 && (channelMask & (1u << bit)))
            speakers[count++] = bySpeakerBit[bit];
    if (channelMask & SE_SPEAKER_LOW_FREQUENCY)
        speakers[count++] = SeSpeaker_LowFrequency;
    return count;
}

bool HasSpeaker(SeUInt32 channelMask, SeUInt32 speaker)
{
    static const SeUInt32 bits[6] = {SE_SPEAKER_FRONT_LEFT, SE_SPEAKER_FRONT_RIGHT, SE_SPEAKER_FRONT_CENTER,
        SE_SPEAKER_BACK_LEFT, SE_SPEAKER_BACK_RIGHT, SE_SPEAKER_LOW_FREQUENCY};
    return (channelMask & bits[speaker]) != 0;
}

// A speaker's gain on a bus that lacks some speakers: with the speakers rule the centre and a back
// the bus lacks fold onto the fronts at half power, as on a stereo bus.
SeReal32 RoutedGain(const SeSpeakerVector& v, SeUInt32 speaker, SeUInt32 busMask, SeUInt32 rule)
{
    const SeReal32* g = v.volumes;
    SeReal32 power = g[speaker] * g[speaker];
    if (rule == SE_PANNING_SPEAKERS && (speaker == SeSpeaker_FrontLeft || speaker == SeSpeaker_FrontRight))
    {
        const SeUInt32 back = speaker == SeSpeaker_FrontLeft ? SeSpeaker_BackLeft : SeSpeaker_BackRight;
        if (!HasSpeaker(busMask, SeSpeaker_Center))
            power += 0.5f * g[SeSpeaker_Center] * g[SeSpeaker_Center];
        if (!HasSpeaker(busMask, back))
            power += 0.5f * g[back] * g[back];
    }
    return std::sqrt(power);
}

void MixVoiceRouted(const SeSampleBuffer& voice, const SeSpeakerVector* previous, const SeSpeakerVector* next,
    SeSampleBuffer& bus, SeUInt32 panningRule)
{
    SeUInt8 speakers[6];
    const SeUInt32 planes = PlaneSpeakers(bus.channelMask, speakers);
    for (SeUInt32 j = 0; j < voice.NumChannels(); ++j)
        for (SeUInt32 k = 0; k < planes; ++k)
            Ramp(voice.Plane(j), bus.Plane(k), RoutedGain(previous[j], speakers[k], bus.channelMask, panningRule),
                RoutedGain(next[j], speakers[k], bus.channelMask, panningRule), bus.maxFrames);
}

// Where a child bus's speaker goes in a parent that lacks it: the centre onto both fronts, a back
// onto its front, a front onto the centre, each at half power; the low frequency nowhere.
SeUInt32 FoldTargets(SeUInt32 speaker, SeUInt32 parentMask, SeUInt8 (&targets)[2])
{
    SeUInt32 count = 0;
    auto add = [&](SeUInt32 target)
    {
        if (HasSpeaker(parentMask, target))
            targets[count++] = static_cast<SeUInt8>(target);
    };
    switch (speaker)
    {
    case SeSpeaker_Center:
        add(SeSpeaker_FrontLeft);
        add(SeSpeaker_FrontRight);
        break;
    case SeSpeaker_BackLeft:
        add(SeSpeaker_FrontLeft);
        break;
    case SeSpeaker_BackRight:
        add(SeSpeaker_FrontRight);
        break;
    case SeSpeaker_FrontLeft:
    case SeSpeaker_FrontRight:
        add(SeSpeaker_Center);
        break;
    default:
        break;
    }
    return count;
}
} // namespace

void MixVoiceIntoBus(const SeSampleBuffer& voice, const SeSpeakerVector* previous, const SeSpeakerVector* next,
    SeSampleBuffer& bus, SeUInt32 panningRule)
{
    const SeUInt32 frames = bus.maxFrames;
    const SeUInt32 mask = bus.channelMask;
    if (mask != SE_CHANNEL_MASK_5POINT1 && mask != SE_CHANNEL_MASK_QUAD && mask != SE_CHANNEL_MASK_STEREO)
    {
        MixVoiceRouted(voice, previous, next, bus, panningRule);
        return;
    }
    for (SeUInt32 j = 0; j < voice.NumChannels(); ++j)
    {
        const SeReal32* source = voice.Plane(j);
        const SeReal32* p = previous[j].volumes;
        const SeReal32* q = next[j].volumes;
        if (mask == SE_CHANNEL_MASK_5POINT1)
        {
            for (SeUInt32 k = 0; k < 6; ++k)
                Ramp(source, bus.Plane(k), p[k], q[k], frames);
        }
        else if (mask == SE_CHANNEL_MASK_QUAD)
        {
            static const SeUInt32 entries[4] = {
                SeSpeaker_FrontLeft, SeSpeaker_FrontRight, SeSpeaker_BackLeft, SeSpeaker_BackRight};
            for (SeUInt32 k = 0; k < 4; ++k)
                Ramp(source, bus.Plane(k), p[entries[k]], q[entries[k]], frames);
        }
        else
        {
            SeReal32 fromLeft, fromRight, toLeft, toRight;
            FoldToStereo(previous[j], panningRule, fromLeft, fromRight);
            FoldToStereo(next[j], panningRule, toLeft, toRight);
            const SeReal32 length = static_cast<SeReal32>(frames);
            g_mixRampPair(source, bus.Plane(0), bus.Plane(1), fromLeft, (toLeft - fromLeft) / length, fromRight,
                (toRight - fromRight) / length, frames);
        }
    }
}

void MixBusIntoParent(
    const SeSampleBuffer& child, const SeSpeakerVector& previous, const SeSpeakerVector& next, SeSampleBuffer& parent)
{
    SeUInt8 childSpeakers[6], parentSpeakers[6], planeOfSpeaker[6];
    const SeUInt32 childPlanes = PlaneSpeakers(child.channelMask, childSpeakers);
    const SeUInt32 parentPlanes = PlaneSpeakers(parent.channelMask, parentSpeakers);
    for (SeUInt32 m = 0; m < parentPlanes; ++m)
        planeOfSpeaker[parentSpeakers[m]] = static_cast<SeUInt8>(m);
    const SeReal32 half = std::sqrt(0.5f);
    for (SeUInt32 k = 0; k < childPlanes; ++k)
    {
        const SeUInt32 speaker = childSpeakers[k];
        const SeReal32 from = previous.volumes[speaker];
        const SeReal32 to = next.volumes[speaker];
        if (HasSpeaker(parent.channelMask, speaker))
        {
            Ramp(child.Plane(k), parent.Plane(planeOfSpeaker[speaker]), from, to, parent.maxFrames);
            continue;
        }
        SeUInt8 targets[2];
        const SeUInt32 count = FoldTargets(speaker, parent.channelMask, targets);
        for (SeUInt32 t = 0; t < count; ++t)
            Ramp(child.Plane(k), parent.Plane(planeOfSpeaker[targets[t]]), from * half, to * half, parent.maxFrames);
    }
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
