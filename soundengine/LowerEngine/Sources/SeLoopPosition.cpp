#include "LowerEngine/Sources/SeLoopPosition.h"

namespace SE
{
void WrapPositionInLoop(SeUInt64 position, SeUInt32 loopStart, SeUInt32 loopEnd, SeUInt16 loopCount,
    SeUInt64& outPosition, SeUInt16& outLoops)
{
    outPosition = position;
    outLoops = loopCount;
    if (loopCount == 1 || position <= loopEnd || loopEnd <= loopStart)
        return;
    const SeUInt64 length = static_cast<SeUInt64>(loopEnd) - loopStart + 1;
    const SeUInt64 passes = (position - loopStart) / length;
    const SeUInt64 within = (position - loopStart) % length;
    if (loopCount == 0)
    {
        outPosition = loopStart + within;
    }
    else if (passes < loopCount)
    {
        outPosition = loopStart + within;
        outLoops = static_cast<SeUInt16>(loopCount - passes);
    }
    else
    {
        outPosition = position - (static_cast<SeUInt64>(loopCount) - 1) * length;
        outLoops = 1;
    }
}
} // namespace SE
