#pragma once

#include "Base/CSeArray.h"
#include "Hierarchy/Playback/CSeInstanceLimiter.h"

namespace SE
{
class CSePlaybackInstance;
class CSeRegisteredObj;

// The limit counts of one game object at a node whose limit is per game object.
struct SeObjectLimit
{
    CSeRegisteredObj* gameObj;
    CSeInstanceLimiter* limiter; // owned; null until the object has a maximum
    SeUInt16 limited;
    SeUInt16 virtualCount;
};

// What a node counts while anything below it plays or is active; freed when idle.
struct SeNodeActivity
{
    SeNodeActivity(SeUInt16 maxInstances, bool killNewest, bool useVirtual, bool globalLimit)
        : globalLimiter(maxInstances, killNewest, useVirtual), globalLimit(globalLimit)
    {
    }
    ~SeNodeActivity();
    SeNodeActivity(const SeNodeActivity&) = delete;
    SeNodeActivity& operator=(const SeNodeActivity&) = delete;

    bool IsIdle() const
    {
        return playCount == 0 && activityCount == 0 && limitedCount == 0 && virtualCount == 0 && !firstInstance
            && objectLimits.IsEmpty();
    }
    SeObjectLimit* FindObject(const CSeRegisteredObj* gameObj);
    void RemoveObject(const CSeRegisteredObj* gameObj);

    CSeArray<SeObjectLimit, 5> objectLimits;
    CSePlaybackInstance* firstInstance = nullptr;
    CSeInstanceLimiter globalLimiter;
    SeUInt16 playCount = 0;
    SeUInt16 activityCount = 0;
    SeUInt16 limitedCount = 0;
    SeUInt16 virtualCount = 0;
    bool globalLimit;
};

// Counts that never wrap: a decrement at 0 stays at 0.
inline void CountUp(SeUInt16& count)
{
    if (count != 0xFFFF)
        ++count;
}
inline void CountDown(SeUInt16& count)
{
    if (count != 0)
        --count;
}
} // namespace SE
