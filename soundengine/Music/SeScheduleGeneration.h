#pragma once
// A count of the changes made to any music context's schedule: its state, its items' play, stop
// and held actions, its clip commands, its stingers, its offsets. A sequencer that found its music
// had nothing due for some frames passes them by only while the count still stands where it was
// then, so that no change, whatever made it, can be missed by a frame passed by.
#include "Base/SeTypes.h"

#include <limits>

namespace SE
{
// What a part of the music answers when asked, after a frame, from which time on a frame has
// something to do there: a time X (a frame that ends past X has), or one of these.
inline constexpr SeInt64 SeDue_Now = std::numeric_limits<SeInt64>::min();
inline constexpr SeInt64 SeDue_Never = std::numeric_limits<SeInt64>::max();

// Audio thread only, under the engine's global lock, as every music context is.
inline SeUInt64 g_musicScheduleGeneration = 0;

inline void MusicScheduleChanged()
{
    ++g_musicScheduleGeneration;
}
} // namespace SE
