#pragma once

#include "Base/CSeArray.h"
#include "Base/SeTypes.h"
#include "Sync/SeRTPCValueMemo.h"

namespace SE
{
// What gathering adds up for one playback instance, up its parent and bus chains.
struct SeGatheredParams
{
    SeReal32 volume = 0.0f; // dB
    SeReal32 gain = 1.0f; // set by the instance from mutes and fades
    SeReal32 pitch = 0.0f;
    SeReal32 lowPass = 0.0f;
    SeReal32 busVolume = 0.0f; // state values only
    SeReal32 outputBusVolume = 0.0f;
    SeReal32 outputBusLowPass = 0.0f;
    SeReal32 userSendVolume[4] = {};
    SeUniqueID userSendBus[4] = {};
    SeReal32 gameSendVolume = 0.0f;
    bool usesGameDefinedSends = false;
    bool gameSendsResolved = false;
    bool userSendsResolved = false;
    // The gather's own: the values of the object's game parameters read so far, each read once.
    SeRTPCValueMemo parameterValues;
};

// Request bits of a gathering.
inline constexpr SeUInt32 SeGather_Volume = 1;
inline constexpr SeUInt32 SeGather_Pitch = 2;
inline constexpr SeUInt32 SeGather_LowPass = 4;
inline constexpr SeUInt32 SeGather_BusVolume = 8;
inline constexpr SeUInt32 SeGather_All = 15;

// Random variations drawn once per instance: volume, pitch, low-pass.
struct SeRandomOffsets
{
    SeReal32 volume = 0.0f;
    SeReal32 pitch = 0.0f;
    SeReal32 lowPass = 0.0f;
};

// Ratios multiplied into an instance's gain, keyed by their source (a node or a layer).
class SeMuteRatioList
{
public:
    // Bit 0: the ratio holds for every game object.
    static constexpr SeUInt32 Flag_AllObjects = 1;

    struct Entry
    {
        const void* source;
        SeUInt32 flags;
        SeReal32 ratio;
    };

    // Replaces the ratio of an entry with the same source and bit 0, else appends (a failed
    // growth drops it).
    void Set(const void* source, SeUInt32 flags, SeReal32 ratio);
    // Drops the entry of the source with that bit 0; true when there was one.
    bool Remove(const void* source, SeUInt32 flags);
    // A layer's crossfade: an object's own ratio (1 included) outlives later changes for all
    // objects, and replaces the ratio for all; a ratio of 1 for all objects is no entry.
    void SetCrossfade(const void* source, SeReal32 ratio, bool allObjects);
    SeReal32 Product() const;
    void Clear() { m_entries.RemoveAll(); }
    void Term() { m_entries.Term(); }
    SeUInt32 Count() const { return m_entries.Length(); }

private:
    CSeArray<Entry, 5> m_entries;
};
} // namespace SE
