#include "Music/Contexts/CSeChainedSegmentsBase.h"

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
CSeChainedSegmentsBase::~CSeChainedSegmentsBase()
{
    DropItems();
}

CSeScheduledItem* CSeChainedSegmentsBase::AppendItem(SeInt64 time, CSeSegmentPlayContext* context)
{
    CSeScheduledItem* item = CSeScheduledItem::Create(this, time, context);
    if (!item)
        return nullptr;
    (m_pTail ? m_pTail->m_pNext : m_pHead) = item;
    m_pTail = item;
    ScheduleChanged();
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
        ScheduleChanged();
    }
}

SeInt64 CSeChainedSegmentsBase::PrepareStart(
    const SeMusicTransitionRule::Destination* destination, SeInt32 position, SeUniqueID sourceCue)
{
    SeInt32 start = position;
    SeMusicFade fade;
    ScheduleChanged();
    m_base = std::max<SeInt64>(position, 0);
    if (const CSeMusicSegmentNode* segment = destination && m_pHead ? m_pHead->Segment() : nullptr)
    {
        // The first segment enters where the rule says, from its very start when it plays its
        // pre-entry part from the entry cue.
        SeInt32 entry = 0;
        SeUniqueID cue = 0;
        const SeUInt16 flags = destination->jumpFlags;
        segment->ComputeEntryPosition(flags, position, sourceCue, destination->cueFilter, entry, cue);
        start = entry;
        if ((flags & CSeMusicSegmentNode::Jump_PlayPreEntry) && entry == 0
            && (flags & CSeMusicSegmentNode::Jump_KindMask) != CSeMusicSegmentNode::Jump_SameTime)
            start = -segment->PreEntryDuration();
        m_base = entry;
        fade = destination->fadeIn;
    }
    PrepareFrame(m_base);
    if (!m_pHead)
        return 0;
    SeInt64 lookAhead = m_pHead->SetPlayAt(m_base, start, fade);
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
    if (IsStopping() && m_stopOffset != SE_NO_STOP_OFFSET)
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
        ScheduleChanged();
    }
    if (!m_pParent && m_pSequencer)
        m_pSequencer->ProcessFrame(local, frames);
    if (IsStopping())
        MarkStopped();
    Release();
}

SeInt64 CSeChainedSegmentsBase::IdleThrough(SeUInt32 frames) const
{
    if (m_pParent || !m_pSequencer || !IsPlaying() || IsPaused())
        return SeDue_Now;
    const SeInt64 n = frames;
    // Chain times X: a frame [t, t + n) of this chain with t + n > X has something to do.
    const SeInt64 prepared = PreparedThrough();
    if (prepared == SeDue_Now)
        return SeDue_Now;
    SeInt64 due = prepared == SeDue_Never ? SeDue_Never : prepared + n;
    for (const CSeScheduledItem* item = m_pHead; item; item = item->m_pNext)
        due = std::min(due, item->NextDue());
    // A done head leaves once a frame starts past the next item's time.
    if (m_pHead && m_pHead->IsDone() && m_pHead->m_pNext)
        due = std::min(due, m_pHead->m_pNext->Time() + n);
    if (due == SeDue_Now)
        return SeDue_Now;
    // As clock values: t = base + clock - offset.
    const SeInt64 clock = static_cast<SeInt64>(m_pSequencer->Clock());
    SeInt64 through = due == SeDue_Never ? SeDue_Never : due - n - m_base + m_offset;
    if (through < clock)
        return SeDue_Now;
    // The sequencer's frame work counts on the timeline without the base.
    const SeInt64 work = m_pSequencer->NextFrameWorkDue(frames);
    if (work == SeDue_Now)
        return SeDue_Now;
    if (work != SeDue_Never)
        through = std::min(through, work - n + m_offset);
    return through < clock ? SeDue_Now : through;
}

void CSeChainedSegmentsBase::EnterWindows(CSeScheduleWindowIterator& it)
{
    it.m_pChain = this;
    it.m_pItem = m_pHead;
    if (!it.m_pItem)
        return;
    if (!it.m_lookAhead)
    {
        // The window playing now: an item starting exactly now is not entered yet.
        const SeInt64 now = Now();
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
