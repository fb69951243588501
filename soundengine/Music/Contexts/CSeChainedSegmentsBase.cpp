#include "Music/Contexts/CSeChainedSegmentsBase.h"

#include "Hierarchy/Nodes/SeNodeStateGroup.h"
#include "Memory/SeNew.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeSegmentPlayContext.h"

#include <algorithm>
#include <limits>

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

// The sync types registered for the group by the segment's tracks, then by the segment and its
// ancestors, in that order.
void CollectStateSyncTypes(const CSeMusicSegmentNode& segment, SeStateGroupID group, CSeArray<SeUInt32, 4>& types)
{
    for (SeUInt32 i = 0; i < segment.GetChildCount(); ++i)
        if (const SeNodeStateGroup* registered = FindStateGroup(*segment.ChildAt(i), group))
            types.AddLast(registered->syncType);
    for (const CSeHierarchyNode* node = &segment; node; node = node->Parent())
        if (const SeNodeStateGroup* registered = FindStateGroup(*node, group))
            types.AddLast(registered->syncType);
}

StateSync FindStateSyncInWindow(const CSeScheduleWindowIterator& it, SeStateGroupID group, SeInt64 now, SeInt64& time)
{
    CSeArray<SeUInt32, 4> types;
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

CSeChainedSegmentsBase::~CSeChainedSegmentsBase()
{
    DropItems();
}

CSeScheduledItem* CSeChainedSegmentsBase::AppendItem(SeInt64 time, CSeSegmentPlayContext* context)
{
    CSeScheduledItem* item = CSeScheduledItem::Create(time, context);
    if (!item)
        return nullptr;
    (m_pTail ? m_pTail->m_pNext : m_pHead) = item;
    m_pTail = item;
    return item;
}

void CSeChainedSegmentsBase::DropItems()
{
    while (CSeScheduledItem* item = m_pHead)
    {
        m_pHead = item->m_pNext;
        if (!m_pHead)
            m_pTail = nullptr;
        item->Drop();
        SeDelete(g_DefaultPoolId, item);
    }
}

SeInt64 CSeChainedSegmentsBase::PrepareStart(SeInt32 position)
{
    m_base = std::max<SeInt64>(position, 0);
    PrepareFrame(m_base);
    if (!m_pHead)
        return 0;
    SeInt64 lookAhead = m_pHead->SetPlayAt(m_base, position, SeMusicFade{});
    for (const CSeScheduledItem* item = m_pHead->m_pNext; item; item = item->m_pNext)
        if (item->Context())
            lookAhead = std::max(lookAhead, m_base - item->PlayTime() - item->Time());
    return lookAhead;
}

bool CSeChainedSegmentsBase::GetLookAheadBounds(SeInt64& playTime, SeInt64& startPosition) const
{
    bool found = false;
    playTime = std::numeric_limits<SeInt64>::max();
    startPosition = std::numeric_limits<SeInt64>::max();
    for (const CSeScheduledItem* item = m_pHead; item; item = item->m_pNext)
    {
        if (!item->Context())
            continue;
        found = true;
        playTime = std::min(playTime, item->Time() + item->PlayTime() - m_base);
        startPosition = std::min(startPosition, item->Time() + item->Context()->StartPosition() - m_base);
    }
    return found;
}

bool CSeChainedSegmentsBase::IsPlayingWithoutStop() const
{
    if (!IsPlaying() && !IsIdle())
        return false;
    for (const CSeScheduledItem* item = m_pHead; item; item = item->m_pNext)
        if (item->StopIssued())
            return false;
    return true;
}

void CSeChainedSegmentsBase::StopAt(SeInt64 position)
{
    if (IsIdle())
    {
        MarkStopped();
        return;
    }
    if (!IsPlaying())
        return;
    for (CSeScheduledItem* item = m_pHead; item; item = item->m_pNext)
        item->StopAt(m_base - m_offset + position);
}

void CSeChainedSegmentsBase::MarkStopped()
{
    AddRef();
    DropItems();
    CSeMusicSyncContext::MarkStopped();
    Release();
}

void CSeChainedSegmentsBase::Process(SeInt64 time, SeUInt32 frames, const SeMusicCut& cut)
{
    const SeInt64 local = time - m_offset;
    const SeInt64 cutAt = cut.position - m_offset;
    AddRef();
    if (IsStopping() && m_stopOffset != SE_MUSIC_NO_STOP_OFFSET)
        frames = m_stopOffset;
    const SeInt64 t = m_base + local;
    PrepareFrame(t);
    for (CSeScheduledItem* item = m_pHead; item; item = item->m_pNext)
        item->Process(t, frames, cut.active && item->Time() >= m_base + cutAt);
    // Items done and wholly in the past leave the head of the chain.
    while (m_pHead && m_pHead->IsDone() && m_pHead->m_pNext && m_pHead->m_pNext->Time() < t)
    {
        CSeScheduledItem* done = m_pHead;
        m_pHead = done->m_pNext;
        SeDelete(g_DefaultPoolId, done);
    }
    if (!m_pParent && m_pSequencer)
        m_pSequencer->ProcessFrame(this, local, frames);
    if (IsStopping())
        MarkStopped();
    Release();
}

SERESULT CSeChainedSegmentsBase::GetSegmentInfo(SeSegmentInfo& info) const
{
    CSeScheduleWindowIterator it(const_cast<CSeChainedSegmentsBase*>(this), false);
    if (!it.IsValid() || !m_pSequencer)
        return SE_Fail;
    const SeInt64 now = static_cast<SeInt64>(m_pSequencer->Clock()) - GetAbsoluteOffset();
    return it.Item()->GetSegmentInfo(it.ToSegment(now), info);
}

SeInt64 CSeChainedSegmentsBase::FindStateSyncPoint(SeStateGroupID group, SeInt64 now, SeUInt32& depth, SeInt64& time)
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

SERESULT CSeChainedSegmentsBase::ScheduleStateChange(SePendingStateChange* change, SeUInt32 depth, SeInt64 time)
{
    CSeScheduleWindowIterator it(this, false);
    for (SeUInt32 i = 0; i < depth && it.IsValid(); ++i)
        it.Next();
    if (!it.IsValid())
        return SE_Fail;
    return it.Item()->AddHeldStateChange(change, it.ToSegment(time));
}

void CSeChainedSegmentsBase::FirstWindow(CSeScheduleWindowIterator& it)
{
    it.m_pItem = m_pHead;
    if (!it.m_pItem)
        return;
    if (!it.m_lookAhead)
    {
        // The window playing now: an item starting exactly now is not entered yet.
        const SeInt64 now = m_pSequencer ? static_cast<SeInt64>(m_pSequencer->Clock()) - GetAbsoluteOffset() : 0;
        while (it.m_pItem->m_pNext && it.m_pItem->m_pNext->Time() - m_base < now)
            it.m_pItem = it.m_pItem->m_pNext;
    }
    MeasureWindow(it, false);
}

void CSeChainedSegmentsBase::NextWindow(CSeScheduleWindowIterator& it, bool noExtension)
{
    if (!it.m_pItem)
        return;
    it.m_pItem = it.m_pItem->m_pNext;
    if (it.m_pItem)
        MeasureWindow(it, noExtension);
}

void CSeChainedSegmentsBase::MeasureWindow(CSeScheduleWindowIterator& it, bool noExtension)
{
    it.m_notSegmentAware = !AllowsSegmentSync();
    if (!it.m_pItem->m_pNext && !noExtension)
        ExtendChain();
    const CSeScheduledItem* next = it.m_pItem->m_pNext;
    it.m_last = next == nullptr;
    it.m_length =
        next ? std::max<SeInt64>(0, next->Time() - m_base) - std::max<SeInt64>(0, it.m_pItem->Time() - m_base) : 0;
}
} // namespace SE
