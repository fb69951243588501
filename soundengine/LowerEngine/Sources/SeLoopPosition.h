#pragma once
// Where a position counted from the start of a looped media lands: inside the loop with the passes
// left, or after it in the last pass. 64-bit, so that a seek into many passes of a long loop stays
// exact.
#include "Base/SeTypes.h"

namespace SE
{
// Loop end inclusive; loop count 0 loops forever (and stays 0), 1 plays once (never wrapped).
void WrapPositionInLoop(SeUInt64 position, SeUInt32 loopStart, SeUInt32 loopEnd, SeUInt16 loopCount,
    SeUInt64& outPosition, SeUInt16& outLoops);
} // namespace SE
