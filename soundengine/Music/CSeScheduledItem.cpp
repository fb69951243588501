#include "Music/CSeScheduledItem.h"

#include "Memory/SeNew.h"
#include "Music/CSeMusicManager.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Contexts/CSeSegmentPlayContext.h"

#include <algorithm>

namespace SE
{
CSeScheduledItem* CSeScheduledItem::Create(CSeMusicPlayContext* chain, SeInt64 time, CSeSegmentPlayContext* context)
{
    return SeNew<CSeScheduledItem>(g_DefaultPoolId, chain, time, context);
}

CSeScheduledItem::CSeScheduledItem(CSeMusicPlayContext* chain, SeInt64 time, CSeSegmentPlayContext* context)
    : m_time(time), m_pContext(context), m_pChain(chain)
{
    if (m_pContext)
    {
        m_pContext->AddRef();
        m_pContext->SetItem(this);
    }
}

CSeScheduledItem::~CSeScheduledItem()
{
    Drop();
    m_actions.Term();
    if (m_pEndedSegment)
        m_pEndedSegment->Release();
}

CSeMusicSegmentNode* CSeScheduledItem::Segment() const
{
    return m_pContext ? m_pContext->Segment() : nullptr;
}

SeInt64 CSeScheduledItem::SetPlayAt(SeInt64 a, SeInt32 s, const SeMusicFade& fade)
{
    if (!m_pContext)
        return 0;
    if (fade.time > 0 && s < fade.offset)
        s = fade.offset;
    const SeInt32 lookAhead = m_pContext->SetStartPosition(s);
    m_playTime = s - lookAhead;
    m_playFade.time = 0;
    m_flags |= Flag_PlayPending;
    m_pChain->ScheduleChanged();
    return lookAhead + a - s;
}

void CSeScheduledItem::SetPlayFade(const SeMusicFade& fade)
{
    m_playFade = fade;
    m_flags |= Flag_PlayPending;
    m_pChain->ScheduleChanged();
}

void CSeScheduledItem::SetStop(SeTimeMs fadeTime, SeCurveInterpolation curve, SeInt32 time)
{
    if (time < m_playTime)
    {
        // Nothing plays before the play time: the fade is what is left of it, at least nothing.
        fadeTime = std::max<SeTimeMs>(fadeTime - SamplesToMs(static_cast<SeInt64>(m_playTime) - time), 0);
        time = m_playTime;
    }
    m_stopFade.time = fadeTime;
    m_stopFade.curve = curve;
    m_stopTime = time;
    m_flags |= Flag_StopPending;
    m_pChain->ScheduleChanged();
}

void CSeScheduledItem::SetStopAtExit(bool includePostExit)
{
    CSeMusicSegmentNode* segment = Segment();
    if (!segment || m_stopFade.time != 0)
        return;
    m_stopTime = segment->ActiveDuration() + (includePostExit ? segment->PostExitDuration() : 0);
    m_pChain->ScheduleChanged();
}

void CSeScheduledItem::StopFromPosition(SeInt64 x)
{
    if (m_pContext)
    {
        const SeMusicFade fade{
            SamplesToMs(std::max<SeInt64>(0, x - m_pContext->StartPosition())), SeCurveInterpolation_Linear, 0};
        m_pContext->StopWithFade(fade, SE_NO_STOP_OFFSET);
    }
    m_flags |= Flag_StopIssued;
    m_pChain->ScheduleChanged();
}

void CSeScheduledItem::StopAt(SeInt64 x)
{
    if (!m_pContext || !m_pContext->IsPlaying() || StopIssued())
    {
        Drop();
        return;
    }
    StopFromPosition(x - m_time);
}

void CSeScheduledItem::Drop()
{
    m_flags &= static_cast<SeUInt16>(~(Flag_PlayPending | Flag_StopPending));
    ApplyHeldStateChanges();
    m_actions.RemoveAll();
    DetachContext();
    m_pChain->ScheduleChanged();
}

void CSeScheduledItem::DetachContext()
{
    if (CSeSegmentPlayContext* context = m_pContext)
    {
        m_pContext = nullptr;
        if (m_inFrame)
        {
            CSeMusicSegmentNode* segment = context->Segment();
            segment->AddRef();
            if (m_pEndedSegment)
                m_pEndedSegment->Release();
            m_pEndedSegment = segment;
            m_endedFrame = m_frameStart;
        }
        context->SetItem(nullptr);
        context->Release();
        m_pChain->ScheduleChanged();
    }
}

CSeMusicSegmentNode* CSeScheduledItem::SegmentOfFrame(SeInt64 a) const
{
    if (m_pContext)
        return m_pContext->Segment();
    return m_endedFrame == a ? m_pEndedSegment : nullptr;
}

void CSeScheduledItem::Process(SeInt64 t, SeUInt32 frames, bool cancel)
{
    const SeInt64 r = t - m_time;
    const SeInt64 end = r + frames;
    // Only its item plays a segment context, so it stays idle until its play time: a frame before
    // that (and before a stop placed earlier still) has nothing to tell it, and does not read it.
    if (m_pContext && (m_flags & Flag_PlayPending) && m_playTime >= end
        && (!(m_flags & Flag_StopPending) || m_stopTime >= end))
    {
        if (!m_actions.IsEmpty())
            RunActions(end);
        return;
    }
    m_frameStart = r;
    m_inFrame = true;
    if (m_pContext)
    {
        // A play or stop whose time has already gone (an item placed in the past) happens now:
        // left pending it would hold its music for ever.
        if (m_flags & Flag_PlayPending)
        {
            if (m_playTime < end)
            {
                if (cancel)
                    m_flags |= Flag_StopIssued;
                else
                    m_pContext->PlayWithFade(m_playFade);
                m_flags &= static_cast<SeUInt16>(~Flag_PlayPending);
                m_pChain->ScheduleChanged();
            }
        }
        else if (cancel && m_pContext->IsPlaying() && !StopIssued())
        {
            StopFromPosition(r);
        }
    }
    if ((m_flags & Flag_StopPending) && m_stopTime < end)
    {
        m_flags &= static_cast<SeUInt16>(~Flag_StopPending);
        m_pChain->ScheduleChanged();
        if (m_pContext)
            m_pContext->StopWithFade(m_stopFade, static_cast<SeUInt32>(std::max<SeInt64>(m_stopTime - r, 0)));
    }
    if (CSeSegmentPlayContext* context = m_pContext;
        context && (context->IsPlaying() || context->IsStopping()) && !context->IsPaused())
        context->Process(r, frames);
    m_inFrame = false;
    if (!m_actions.IsEmpty())
        RunActions(end);
}

SeInt64 CSeScheduledItem::NextDue() const
{
    SeInt64 due = SeDue_Never;
    if (m_pContext)
    {
        due = m_pContext->NextDue();
        if (due == SeDue_Now)
            return SeDue_Now;
        if (m_flags & Flag_PlayPending)
            due = std::min<SeInt64>(due, m_playTime);
    }
    if (m_flags & Flag_StopPending)
        due = std::min<SeInt64>(due, m_stopTime);
    for (const SeScheduledAction& action : m_actions)
        due = std::min(due, action.time);
    return due == SeDue_Never ? SeDue_Never : m_time + due;
}

void CSeScheduledItem::RunActions(SeInt64 end)
{
    for (SeUInt32 i = 0; i < m_actions.Length();)
    {
        if (m_actions[i].time >= end)
        {
            ++i;
            continue;
        }
        const SeScheduledAction action = m_actions[i];
        m_actions.Erase(i);
        m_pChain->ScheduleChanged();
        if (action.kind == SeScheduledAction::HeldStateChange)
            if (CSeMusicManager* manager = CSeMusicManager::Get())
                manager->ApplyPendingStateChange(action.change);
    }
}

SERESULT CSeScheduledItem::AddAction(const SeScheduledAction& action)
{
    m_pChain->ScheduleChanged();
    return m_actions.Insert(0, action) ? SE_Success : SE_Fail;
}

SERESULT CSeScheduledItem::AddHeldStateChange(SePendingStateChange* change, SeInt64 time)
{
    SeScheduledAction action;
    action.time = time;
    action.change = change;
    return AddAction(action);
}

void CSeScheduledItem::ExtractActions(SeScheduledActions& list, SeInt64 t)
{
    for (SeUInt32 i = 0; i < m_actions.Length();)
    {
        const SeScheduledAction& action = m_actions[i];
        if (action.time < t || (action.time == t && action.kind != SeScheduledAction::StingerAnchor)
            || !list.AddLast(action))
        {
            ++i;
            continue;
        }
        m_actions.Erase(i);
        m_pChain->ScheduleChanged();
    }
}

void CSeScheduledItem::ApplyHeldStateChanges()
{
    CSeMusicManager* manager = CSeMusicManager::Get();
    for (SeUInt32 i = 0; i < m_actions.Length();)
    {
        if (m_actions[i].kind != SeScheduledAction::HeldStateChange)
        {
            ++i;
            continue;
        }
        SePendingStateChange* change = m_actions[i].change;
        m_actions.Erase(i);
        m_pChain->ScheduleChanged();
        if (manager)
            manager->ApplyPendingStateChange(change);
    }
}

SERESULT CSeScheduledItem::GetSegmentInfo(SeInt64 p, SeSegmentInfo& info) const
{
    info = SeSegmentInfo{};
    const CSeMusicSegmentNode* segment = Segment();
    if (!segment)
        return SE_Success;
    info.currentPosition = SamplesToMs(p);
    info.preEntryDuration = SamplesToMs(segment->PreEntryDuration());
    info.activeDuration = SamplesToMs(segment->ActiveDuration());
    info.postExitDuration = SamplesToMs(segment->PostExitDuration());
    const SeInt64 remaining = static_cast<SeInt64>(m_pContext->StartPosition()) - p;
    info.remainingLookAhead = remaining > 0 ? SamplesToMs(remaining) : 0;
    return SE_Success;
}
} // namespace SE
