#include "Music/Contexts/CSePlaylistPlayContext.h"

#include "Base/CSeAudioClock.h"
#include "Memory/SeNew.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSeSegmentPlayContext.h"

#include <algorithm>

namespace SE
{
CSePlaylistPlayContext* CSePlaylistPlayContext::Create(
    CSeMusicPlaylistNode* node, CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    return MakeStarted<CSePlaylistPlayContext>(gameObj, params, node, parent);
}

CSePlaylistPlayContext::CSePlaylistPlayContext(CSeMusicPlaylistNode* node, CSeMusicSyncContext* parent)
    : CSeChainedSegmentsBase(parent), m_pNode(node), m_iterator(node->Root(), true)
{
    m_pNode->AddRef();
}

CSePlaylistPlayContext::~CSePlaylistPlayContext()
{
    DropItems();
    m_pNode->Release();
}

CSeMusicNodeBase* CSePlaylistPlayContext::GetNode() const
{
    return m_pNode;
}

SERESULT CSePlaylistPlayContext::Init(CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    if (CSeMusicSyncContext::Init(gameObj, params) != SE_Success || m_iterator.Start() != SE_Success)
        return SE_Fail;
    bool playPreEntry = false;
    if (!ScheduleNextItem(playPreEntry) || !m_pHead || !m_pHead->Segment())
        return SE_Fail;
    SetOffset(PrepareStart(nullptr, playPreEntry ? -m_pHead->Segment()->PreEntryDuration() : 0, 0));
    return SE_Success;
}

CSeScheduledItem* CSePlaylistPlayContext::EndChain()
{
    m_valid = false;
    m_segmentSync = false;
    ScheduleChanged();
    return m_pTail;
}

CSeScheduledItem* CSePlaylistPlayContext::JumpToItem(SeUniqueID itemId)
{
    if (itemId == 0)
        return m_pHead;
    DropItems();
    if (m_iterator.SeekToItem(itemId) != SE_Success)
    {
        EndChain();
        return nullptr;
    }
    // The walk may have ended while scheduling ahead: it goes on from the item.
    m_valid = true;
    m_segmentSync = true;
    ScheduleChanged();
    bool playPreEntry = false;
    if (!ScheduleNextItem(playPreEntry) || !m_pHead || !m_pHead->Segment())
    {
        DropItems();
        return nullptr;
    }
    return m_pHead;
}

bool CSePlaylistPlayContext::CountAddition()
{
    const SeUInt32 frame = CSeAudioClock::FrameCounter();
    if (frame != m_additionFrame)
    {
        m_additionFrame = frame;
        m_additions = 0;
    }
    if (++m_additions > MaxAdditionsPerFrame)
    {
        // Nothing follows the last item: it plays to its end and the music ends there.
        if (CSeScheduledItem* last = EndChain(); last && last->Segment() && !last->StopPending())
        {
            const CSeMusicSegmentNode* segment = last->Segment();
            last->SetStop(0, SeCurveInterpolation_Linear, segment->ActiveDuration() + segment->PostExitDuration());
        }
        return false;
    }
    return true;
}

bool CSePlaylistPlayContext::ExtendChain()
{
    bool playPreEntry = false;
    return m_valid && ScheduleNextItem(playPreEntry);
}

void CSePlaylistPlayContext::PrepareFrame(SeInt64 time)
{
    // The item playing at t, and at least two after it; the items are in ascending time, so the
    // tail alone tells whether every one lies before t.
    const CSeScheduledItem* playing = m_pHead;
    while (playing && playing->m_pNext && playing->m_pNext->Time() < time)
        playing = playing->m_pNext;
    for (;;)
    {
        const bool threeAhead = playing && playing->m_pNext && playing->m_pNext->m_pNext;
        if (threeAhead && m_pTail->Time() >= time)
            return;
        bool playPreEntry = false;
        if (!m_valid || !ScheduleNextItem(playPreEntry))
            return;
        if (!playing)
            playing = m_pHead;
    }
}

SeInt64 CSePlaylistPlayContext::PreparedThrough() const
{
    if (!m_valid)
        return SeDue_Never;
    // PrepareFrame schedules once the item before the tail starts before its time.
    const CSeScheduledItem* item = m_pHead;
    if (!item || !item->m_pNext || !item->m_pNext->m_pNext)
        return SeDue_Now;
    while (item->m_pNext->m_pNext)
        item = item->m_pNext;
    return item->Time();
}

bool CSePlaylistPlayContext::ScheduleNextItem(bool& playPreEntry)
{
    if ((!IsIdle() && !IsPlaying()) || !m_valid || !CountAddition())
        return false;
    const SeUniqueID destination = m_iterator.CurrentSegment();
    m_iterator.Advance();
    if (destination == 0)
    {
        // The playlist is over: the last segment leaves by the rule to nothing, and a point marks
        // the end.
        m_valid = false;
    }
    CSeScheduledItem* last = m_pTail;
    const CSeMusicSegmentNode* source = last ? last->Segment() : nullptr;
    const SeMusicTransitionRule& rule = m_pNode->FindRule(source ? source->ID() : 0, destination);
    if (!rule.hasTransitionSegment || destination == 0)
    {
        playPreEntry = (rule.destination.jumpFlags & CSeMusicSegmentNode::Jump_PlayPreEntry) != 0;
        return PlaceItem(rule, last, destination) != nullptr;
    }
    const SeMusicTransitionRule::Segment& between = rule.transitionSegment;
    playPreEntry = between.playPreEntry;
    SeMusicTransitionRule into = rule;
    into.hasTransitionSegment = false;
    into.destination = between.Entry();
    CSeScheduledItem* transition = PlaceItem(into, last, between.segmentId);
    if (!transition || !transition->Segment())
    {
        EndChain();
        return transition != nullptr;
    }
    SeMusicTransitionRule outOf = rule;
    outOf.hasTransitionSegment = false;
    outOf.source = between.Exit();
    return PlaceItem(outOf, transition, destination) != nullptr;
}

CSeScheduledItem* CSePlaylistPlayContext::PlaceItem(
    const SeMusicTransitionRule& rule, CSeScheduledItem* previous, SeUniqueID segmentId)
{
    SeInt64 time = 0;
    if (previous)
    {
        time = previous->Time();
        if (const CSeMusicSegmentNode* source = previous->Segment())
        {
            SeUniqueID cue = rule.source.cueFilter;
            SeInt32 sync = 0;
            // A sync type the segment does not have before its exit leaves at the exit.
            if (source->FindExitSyncPoint(0, rule.source.syncType, cue, true, sync) != SE_Success)
                sync = source->ActiveDuration();
            const SeInt64 perMs = CSeAudioClock::SampleRate() / 1000;
            SeTimeMs fade = rule.source.fadeOut.time;
            SeInt64 start = rule.source.fadeOut.offset - static_cast<SeInt64>(fade) * perMs;
            if (start < -static_cast<SeInt64>(sync))
            {
                // The fade cannot begin before the entry: it is what is left, at least nothing.
                fade = std::max<SeTimeMs>(SamplesToMs(rule.source.fadeOut.offset + static_cast<SeInt64>(sync)), 0);
                start = -static_cast<SeInt64>(sync);
            }
            if (start == 0 && fade == 0 && rule.source.playPostExit)
                start = source->PostExitDuration();
            previous->SetStop(fade, rule.source.fadeOut.curve, static_cast<SeInt32>(source->ActiveDuration() + start));
            time += sync;
        }
    }
    CSeSegmentPlayContext* context = nullptr;
    SeInt32 entry = 0;
    if (segmentId != 0)
    {
        CSeMusicSegmentNode* segment = CSeMusicSegmentNode::FindAndAddRef(segmentId);
        if (segment)
        {
            SeUniqueID cue = 0;
            segment->ComputeEntryPosition(rule.destination.jumpFlags, 0, 0, rule.destination.cueFilter, entry, cue);
            context = CSeSegmentPlayContext::Create(segment, this);
            segment->Release();
        }
        if (!context)
            m_valid = false;
    }
    CSeScheduledItem* item = AppendItem(time, context);
    if (context)
        context->Release();
    if (!item)
    {
        EndChain();
        return nullptr;
    }
    if (context)
    {
        const SeMusicFade& fadeIn = rule.destination.fadeIn;
        const SeInt32 from = (rule.destination.jumpFlags & CSeMusicSegmentNode::Jump_PlayPreEntry)
            ? entry - context->Segment()->PreEntryDuration()
            : entry;
        const SeInt64 lookAhead = item->SetPlayAt(entry, from, fadeIn);
        item->SetPlayFade(SeMusicFade{fadeIn.time, fadeIn.curve, static_cast<SeInt32>(fadeIn.offset + lookAhead)});
    }
    return item;
}
} // namespace SE
