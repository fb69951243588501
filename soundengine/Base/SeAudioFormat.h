#pragma once

// The packed media format of a voice: sample rate and one word of channel mask, sample size,
// block align, sample type and interleaving.

#include "Base/SeTypes.h"

namespace SE
{
inline constexpr SeUInt32 SE_SAMPLE_TYPE_INT = 0;
inline constexpr SeUInt32 SE_SAMPLE_TYPE_FLOAT = 1;
inline constexpr SeUInt32 SE_INTERLEAVED = 0;
inline constexpr SeUInt32 SE_NONINTERLEAVED = 1;

struct SeAudioFormat
{
    SeUInt32 sampleRate = 0;
    SeUInt32 formatWord = 0;

    void Set(SeUInt32 rate, SeUInt32 channelMask, SeUInt32 bitsPerSample, SeUInt32 blockAlign, SeUInt32 sampleType,
        SeUInt32 interleaving)
    {
        sampleRate = rate;
        formatWord = (channelMask & 0x3FFFF) | (bitsPerSample & 0x3F) << 18 | (blockAlign & 0x1F) << 24
            | (sampleType & 0x3) << 29 | (interleaving & 0x1) << 31;
    }

    SeUInt32 ChannelMask() const { return formatWord & 0x3FFFF; }
    SeUInt32 BitsPerSample() const { return (formatWord >> 18) & 0x3F; }
    SeUInt32 BlockAlign() const { return (formatWord >> 24) & 0x1F; }
    SeUInt32 SampleType() const { return (formatWord >> 29) & 0x3; }
    SeUInt32 Interleaving() const { return formatWord >> 31; }
    SeUInt32 NumChannels() const { return static_cast<SeUInt32>(__builtin_popcount(ChannelMask())); }
};
} // namespace SE
