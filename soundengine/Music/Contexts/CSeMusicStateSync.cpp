// Held state changes: the next point where a group's changes may happen in the music playing now,
// and the scheduled item that holds a change until the music reaches it.
#include "Hierarchy/Nodes/SeNodeStateGroup.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Music/Contexts/CSeSegmentPlayContext.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"

namespace SE
{
namespace
{
// How a search in one window came out.
enum class StateSync
{
    Found,
    NotInWindow,
    Immediate,
    NotConcerned,
};

// The sync types registered for the group by the segment's tracks (each its own, else its output
// bus chain's), then by the segment, its ancestors and their bus chains, in that order.
void CollectStateSyncTypes(const CSeMusicSegmentNode& segment, SeStateGroupID group, SeStateSyncTypes& types)
{
    for (SeUInt32 i = 0; i < segment.GetChildCount(); ++i)
    {
        const CSeHierarchyNode& track = *segment.ChildAt(i);
        if (FindStateGroup(track, group))
        {
            if (track.GetStateSyncType(group, types))
                return;
        }
        else if (const CSeHierarchyNode* bus = track.FindOutputBus())
        {
            if (bus->GetStateSyncTypesFromBuses(group, types))
                return;
        }
    }
    segment.GetStateSyncTypesFromAncestors(group, types, false);
}

StateSync FindStateSyncInWindow(const CSeScheduleWindowIterator& it, SeStateGroupID group, SeInt64 now, SeInt64& time)
{
    SeStateSyncTypes types;
    CollectStateSyncTypes(*it.Segment(), group, types);
    StateSync result = StateSync::NotConcerned;
    if (!types.IsEmpty())
        result = types[0] == SeMusicSync_Immediate ? StateSync::Immediate : StateSync::NotInWindow;
    for (SeUInt32 i = 0; result != StateSync::Immediate && i < types.Length(); ++i)
    {
        SeUniqueID cue = 0;
        SeInt64 found = 0;
        if (it.FindSyncPoint(now, types[i], cue, false, false, found) != SE_Success)
            continue;
        if (result != StateSync::Found || found < time)
            time = found;
        result = StateSync::Found;
    }
    types.Term();
    return result;
}

bool SegmentPlays(const CSeScheduleWindowIterator& it)
{
    return it.Item()->Context() && it.Item()->Context()->IsPlaying();
}
} // namespace

SeInt64 CSeMusicSyncContext::FindStateSyncPoint(SeStateGroupID group, SeInt64 now, SeUInt32& depth, SeInt64& time)
{
    CSeScheduleWindowIterator it(this, false);
    depth = 0;
    if (!it.IsValid())
        return 0;
    StateSync first = StateSync::NotConcerned;
    if (it.Segment() && SegmentPlays(it))
    {
        first = FindStateSyncInWindow(it, group, now, time);
        if (first == StateSync::Found)
            return time - now;
        if (first == StateSync::Immediate)
            return 0;
    }
    if (it.IsLast())
        return 0;
    it.Next();
    if (!it.IsValid())
        return 0;
    if (!it.Segment())
    {
        // The playing segment has none left: its end is the point.
        if (first != StateSync::NotInWindow)
            return 0;
        time = it.Start();
        return time - now;
    }
    if (first == StateSync::NotConcerned && !SegmentPlays(it))
        return 0;
    depth = 1;
    const StateSync next = FindStateSyncInWindow(it, group, now, time);
    if (next == StateSync::Found)
        return time - now;
    if (next == StateSync::NotInWindow || first == StateSync::NotConcerned)
        return 0;
    // The next segment takes changes at once: at its start.
    time = it.Start();
    return time - now;
}

SERESULT CSeMusicSyncContext::ScheduleStateChange(SePendingStateChange* change, SeUInt32 depth, SeInt64 time)
{
    CSeScheduleWindowIterator it(this, false);
    for (SeUInt32 i = 0; i < depth && it.IsValid(); ++i)
        it.Next();
    if (!it.IsValid())
        return SE_Fail;
    return it.Item()->AddHeldStateChange(change, it.ToSegment(time));
}

} // namespace SE
