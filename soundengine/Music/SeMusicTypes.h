#pragma once
// The records music nodes, contexts and the music interface share, and the conversions between
// milliseconds and sample counts at the output rate.
#include "Base/SeTypes.h"

#include <limits>

namespace SE
{
// What a part of the music answers when asked, after a frame, from which time on a frame has
// something to do there: a time X (a frame that ends past X has), or one of these.
inline constexpr SeInt64 SeDue_Now = std::numeric_limits<SeInt64>::min();
inline constexpr SeInt64 SeDue_Never = std::numeric_limits<SeInt64>::max();

// Where a transition, a stinger or a held state change may happen.
enum SeMusicSyncType : SeUInt32
{
    SeMusicSync_Immediate = 0,
    SeMusicSync_NextGrid = 1,
    SeMusicSync_NextBar = 2,
    SeMusicSync_NextBeat = 3,
    SeMusicSync_NextCue = 4,
    SeMusicSync_NextUserCue = 5,
    SeMusicSync_EntryCue = 6,
    SeMusicSync_ExitCue = 7,
};

// Sample counts at the output rate.
// The remainder of n by d (d > 0) from r = ReciprocalOf(d) in two multiplications instead of a
// division (Lemire, Kaser and Kurz's direct remainder, exact for every 32-bit n and d): the
// meter's lines are counted every frame.
constexpr SeUInt64 ReciprocalOf(SeUInt32 d)
{
    return d == 0 ? 0 : ~SeUInt64{0} / d + 1;
}
inline SeUInt32 RemainderOf(SeUInt32 n, SeUInt32 d, SeUInt64 r)
{
    const SeUInt64 fraction = r * n;
    return static_cast<SeUInt32>((static_cast<unsigned __int128>(fraction) * d) >> 64);
}

struct SeMusicMeterInfo
{
    SeUInt32 beat = 0;
    SeUInt32 bar = 0;
    SeUInt32 gridPeriod = 0;
    SeUInt32 gridOffset = 0;
    // ReciprocalOf each period.
    SeUInt64 beatReciprocal = 0;
    SeUInt64 barReciprocal = 0;
    SeUInt64 gridReciprocal = 0;

    static SeMusicMeterInfo Of(SeUInt32 beat, SeUInt32 bar, SeUInt32 gridPeriod, SeUInt32 gridOffset)
    {
        return {beat, bar, gridPeriod, gridOffset, ReciprocalOf(beat), ReciprocalOf(bar), ReciprocalOf(gridPeriod)};
    }
};

// As in banks: six words.
struct SeMusicStinger
{
    SeTriggerID triggerId = 0;
    SeUniqueID segmentId = 0; // 0 plays nothing
    SeUInt32 syncType = 0; // SeMusicSyncType
    SeUniqueID cueFilter = 0; // 0 any cue
    SeUInt32 dontRepeatMs = 0;
    SeUInt32 lookAheadCount = 0; // 1: the next segment may take the stinger
};

// The playing segment's position and lengths in milliseconds, the position counted from the entry
// cue (negative in the pre-entry part).
struct SeSegmentInfo
{
    SeInt32 currentPosition = 0;
    SeInt32 preEntryDuration = 0;
    SeInt32 activeDuration = 0;
    SeInt32 postExitDuration = 0;
    SeInt32 remainingLookAhead = 0;
};

// Samples as milliseconds at the output rate, rounded half away from zero.
SeInt32 SamplesToMs(SeInt64 samples);
// Milliseconds read from a bank as samples at the output rate, rounded half away from zero: false
// for NaN, infinities and results outside [min, max].
bool MsToSamples(SeReal64 ms, SeInt64 min, SeInt64 max, SeInt64& samples);
} // namespace SE
