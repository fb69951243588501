#pragma once

// The audio buffer handed between sources, pipeline stages, effect plug-ins, mixers and the output.

#include "Base/SeTypes.h"

namespace SE
{
struct SeBufferMarker;

// Speaker bits of a channel mask.
inline constexpr SeUInt32 SE_SPEAKER_FRONT_LEFT = 0x1;
inline constexpr SeUInt32 SE_SPEAKER_FRONT_RIGHT = 0x2;
inline constexpr SeUInt32 SE_SPEAKER_FRONT_CENTER = 0x4;
inline constexpr SeUInt32 SE_SPEAKER_LOW_FREQUENCY = 0x8;
inline constexpr SeUInt32 SE_SPEAKER_BACK_LEFT = 0x10;
inline constexpr SeUInt32 SE_SPEAKER_BACK_RIGHT = 0x20;
inline constexpr SeUInt32 SE_CHANNEL_MASK_STEREO = 0x3;
inline constexpr SeUInt32 SE_CHANNEL_MASK_QUAD = 0x33;
inline constexpr SeUInt32 SE_CHANNEL_MASK_5POINT1 = 0x3F;

inline SeUInt32 SeChannelCount(SeUInt32 channelMask)
{
    return static_cast<SeUInt32>(__builtin_popcount(channelMask));
}

// Where a buffer's first frame lies in its source; read by position reporting.
struct SeBufferPosition
{
    SeInt32 position = -1; // source frames; -1 none
    SeReal32 ratio = 1.0f; // playback ratio
    SeInt32 fileEnd = -1; // the source's total frames; -1 unknown
    SeUInt32 sampleRate = 1; // the source's rate, 1 until a source sets it
};

// The plane of a speaker bit of the mask: mask order, the low-frequency channel last.
inline SeUInt32 SePlaneOf(SeUInt32 mask, SeUInt32 bit)
{
    if (bit == SE_SPEAKER_LOW_FREQUENCY)
        return SeChannelCount(mask) - 1;
    return SeChannelCount(mask & (bit - 1) & ~SE_SPEAKER_LOW_FREQUENCY);
}

// Float planar: plane k holds maxFrames floats from data + k x maxFrames, planes in channel-mask
// bit order except that the low-frequency plane, when present, comes last. The final mix alone is
// interleaved in mask-bit order.
struct SeSampleBuffer
{
    void* data = nullptr;
    SeUInt32 channelMask = 0;
    SERESULT state = SE_DataNeeded;
    SeUInt16 maxFrames = 0;
    SeUInt16 validFrames = 0;
    SeUInt16 markerCount = 0;
    SeBufferMarker* markers = nullptr; // lower-engine pool, owned
    SeBufferPosition position;

    SeUInt32 NumChannels() const { return SeChannelCount(channelMask); }
    SeReal32* Plane(SeUInt32 plane) const { return static_cast<SeReal32*>(data) + plane * maxFrames; }

    // Frees the marker array and sets the count to 0.
    void FreeMarkers();
    // Appends the markers of from's frames [first, first + count) to to's, at offset 0 (the start
    // of the receiving block); without memory for them to's markers are all dropped.
    static void CopyMarkers(const SeSampleBuffer& from, SeSampleBuffer& to, SeUInt32 first, SeUInt32 count);
};
} // namespace SE
