#include "Music/CSeMusicSequencer.h"

#include "Api/SoundEngine.h"
#include "Base/CSeAudioClock.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/SeCallback.h"
#include "Memory/SeNew.h"
#include "Music/CSeMusicManager.h"
#include "Music/Contexts/CSeChainedSegmentsBase.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Objects/CSeRegisteredObj.h"
#include "Sync/CSeStateGroupMgr.h"

#include <algorithm>
#include <cstdio>

namespace SE
{
namespace
{
constexpr SeUInt32 SyncFlags = SeCallback_MusicSyncBeat | SeCallback_MusicSyncBar | SeCallback_MusicSyncEntry
    | SeCallback_MusicSyncExit | SeCallback_MusicSyncGrid | SeCallback_MusicSyncUserCue;
} // namespace

CSeMusicSequencer::CSeMusicSequencer(
    CSeMusicSyncContext* topLevel, const SeCustomParams& params, CSeRegisteredObj* gameObj)
    : m_pTopLevel(topLevel), m_params(params), m_pGameObj(gameObj)
{
    if (m_pGameObj)
        m_pGameObj->AddRef();
    // Without the handler the music plays on without stingers.
    if (g_pStateGroupMgr)
        g_pStateGroupMgr->AddTriggerHandler(this, m_pGameObj);
}

CSeMusicSequencer::~CSeMusicSequencer()
{
    if (g_pStateGroupMgr)
        g_pStateGroupMgr->RemoveTriggerHandler(this);
    ClearStingerRecords();
    if (m_pGameObj)
        m_pGameObj->Release();
}

void CSeMusicSequencer::RunFrame(SeUInt32 frames)
{
    CSeMusicSyncContext* context = m_pTopLevel;
    context->AddRef();
    if ((context->IsPlaying() || context->IsStopping()) && !context->IsPaused())
    {
        m_frameLength = frames;
        context->Process(static_cast<SeInt64>(m_clock), frames, SeMusicCut{});
        m_clock += frames;
        m_idleThrough = context->IdleThrough(frames);
        m_idleFrames = frames;
        m_idleGeneration = context->ScheduleGeneration();
    }
    context->Release();
}

void CSeMusicSequencer::ProcessFrame(SeInt64 time, SeUInt32 frames)
{
    ProcessStingers(time, frames);
    NotifyWindow(time, frames);
}

bool CSeMusicSequencer::CanPlayStinger(SeTriggerID trigger, SeInt64 now) const
{
    for (const SeStingerRecord* record = m_pStingers; record; record = record->next)
        if (record->triggerId == trigger && record->syncTime + record->dontRepeat >= now)
            return false;
    return true;
}

CSeMusicSyncContext* CSeMusicSequencer::CreateStingerContext(SeUniqueID segmentId, SeInt64& lookAhead)
{
    lookAhead = 0;
    CSeMusicSegmentNode* segment = CSeMusicSegmentNode::FindAndAddRef(segmentId);
    if (!segment)
        return nullptr;
    // A segment context starts from its very beginning: its offset is how long it plays before
    // its entry cue.
    CSeMusicSyncContext* context = segment->CreatePlayContext(m_pTopLevel, m_pGameObj, m_params);
    segment->Release();
    if (context)
        lookAhead = context->Offset();
    return context;
}

void CSeMusicSequencer::HandleTrigger(SeTriggerID trigger, bool retrigger)
{
    const SeInt64 now = Now();
    CSeScheduleWindowIterator it(m_pTopLevel, false);
    bool lookAheadUsed = false;
    if (retrigger)
    {
        it.Next();
        lookAheadUsed = true;
    }
    CSeArray<SeMusicStinger> stingers;
    while (it.IsValid())
    {
        stingers.RemoveAll();
        const CSeMusicNodeBase* node = it.Segment() ? it.Segment() : it.Chain()->GetNode();
        if (!node || node->GetStingers(stingers) != SE_Success)
            break;
        const SeMusicStinger* stinger = nullptr;
        for (const SeMusicStinger& candidate : stingers)
        {
            if (candidate.triggerId == trigger)
            {
                stinger = &candidate;
                break;
            }
        }
        if (!stinger || !CanPlayStinger(trigger, now))
            break;
        SeInt64 lookAhead = 0;
        CSeMusicSyncContext* context = CreateStingerContext(stinger->segmentId, lookAhead);
        if (!context && stinger->segmentId != 0)
            break;
        SeUniqueID cue = stinger->cueFilter;
        SeInt64 syncTime = 0;
        if (it.FindSyncPoint(now + lookAhead, stinger->syncType, cue, false, false, syncTime) != SE_Success)
        {
            if (context)
            {
                context->Stop(0);
                context->Release();
            }
            if (it.IsLast() || stinger->lookAheadCount != 1 || lookAheadUsed)
                break;
            it.Next();
            lookAheadUsed = true;
            continue;
        }
        auto* record = SeNew<SeStingerRecord>(g_DefaultPoolId);
        if (record)
        {
            const CSeMusicSegmentNode* played =
                context ? static_cast<CSeMusicSegmentNode*>(context->GetNode()) : nullptr;
            record->context = context;
            record->triggerId = trigger;
            record->segmentId = stinger->segmentId;
            record->syncTime = syncTime;
            record->dontRepeat = static_cast<SeInt64>(CSeAudioClock::SampleRate() / 1000) * stinger->dontRepeatMs;
            record->lookAhead = lookAhead;
            record->duration = played ? played->ActiveDuration() + played->PostExitDuration() : 0;
            record->mayRetrigger = !lookAheadUsed && stinger->lookAheadCount != 0;
            record->next = m_pStingers;
            m_pStingers = record;
            m_pTopLevel->ScheduleChanged();
            // The record holds the creation reference.
            if (context)
                context->SetOffset(syncTime);
            SeScheduledAction anchor;
            anchor.kind = SeScheduledAction::StingerAnchor;
            anchor.stinger = record;
            anchor.time = it.ToSegment(syncTime);
            // Without its anchor the stinger plays on whatever a transition does.
            it.Item()->AddAction(anchor);
        }
        else if (context)
        {
            context->Stop(0);
            context->Release();
        }
        break;
    }
    stingers.Term();
}

void CSeMusicSequencer::ProcessStingers(SeInt64 time, SeUInt32 frames)
{
    const SeInt64 end = time + frames;
    for (SeStingerRecord** link = &m_pStingers; *link;)
    {
        SeStingerRecord* record = *link;
        if (CSeMusicSyncContext* context = record->context)
        {
            context->AddRef();
            if (context->IsIdle() && record->syncTime - record->lookAhead < end)
                context->PlayWithFade(SeMusicFade{});
            const SeInt64 stopAt = record->syncTime + record->duration;
            if (stopAt >= time && stopAt < end)
                context->StopWithFade(SeMusicFade{}, static_cast<SeUInt32>(stopAt - time));
            if ((context->IsPlaying() || context->IsStopping()) && !context->IsPaused())
                context->Process(time, frames, SeMusicCut{record->syncTime + 1, true});
            if (context->IsStopping() || context->IsStopped())
            {
                record->context = nullptr;
                m_pTopLevel->ScheduleChanged();
                context->Release();
            }
            context->Release();
        }
        else if (record->syncTime + record->dontRepeat < time)
        {
            *link = record->next;
            SeDelete(g_DefaultPoolId, record);
            m_pTopLevel->ScheduleChanged();
            continue;
        }
        link = &record->next;
    }
}

SeInt64 CSeMusicSequencer::NextFrameWorkDue(SeUInt32 frames) const
{
    SeInt64 due = m_nextNotification;
    for (const SeStingerRecord* record = m_pStingers; record; record = record->next)
    {
        if (const CSeMusicSyncContext* context = record->context)
        {
            // A stinger that plays runs every frame; one that waits starts at its look-ahead.
            if (!context->IsIdle())
                return SeDue_Now;
            due = std::min(due, record->syncTime - record->lookAhead);
        }
        else
        {
            // A finished record leaves once a frame starts past its don't-repeat time.
            due = std::min(due, record->syncTime + record->dontRepeat + frames);
        }
    }
    return due;
}

void CSeMusicSequencer::NotifyWindow(SeInt64 time, SeUInt32 frames)
{
    m_nextNotification = SeDue_Never;
    const SeUInt32 flags = m_pTopLevel->CallbackFlags();
    if (!(flags & SyncFlags) || !g_pPlayingIdMgr)
        return;
    const SeInt64 frameEnd = time + frames;
    CSeScheduleWindowIterator it(m_pTopLevel, false);
    for (; it.IsValid(); it.Next(true))
    {
        const SeInt64 a = it.ToSegment(time);
        CSeScheduledItem* item = it.Item();
        // Most frames cross no line: the item remembers how far its segment has nothing to tell.
        if (const CSeMusicSegmentNode* segment = item->IsQuiet(a, frames) ? nullptr : item->SegmentOfFrame(a))
        {
            NotifySegment(*segment, a, frames, flags);
            item->SetQuiet(a + frames, segment->NextNotificationFrom(a + frames, flags & SyncFlags));
        }
        if (it.IsLast() || it.Start() + it.Length() >= frameEnd)
            break;
    }
    if (!it.IsValid())
        return;
    // The window the loop stopped in is the one playing at the next frame: it tells its next line
    // when a frame ends past it, and a frame that reaches the next window tells what that holds.
    SeInt64 due = SeDue_Never;
    if (it.Item()->Context())
    {
        const SeInt64 quiet = it.Item()->QuietUntil(it.ToSegment(frameEnd));
        due = quiet == SeDue_Never || quiet == SeDue_Now ? quiet : it.FromSegment(quiet);
    }
    if (!it.IsLast() && due != SeDue_Now)
        due = std::min(due, it.Start() + it.Length());
    m_nextNotification = due;
}

void CSeMusicSequencer::NotifySegment(const CSeMusicSegmentNode& segment, SeInt64 a, SeUInt32 n, SeUInt32 flags)
{
    const SePlayingID playingId = PlayingId();
    if (flags & SeCallback_MusicSyncUserCue)
        segment.NotifyCuesInWindow(a, n, playingId);
    const bool entry = (flags & SeCallback_MusicSyncEntry) && a <= 0 && 0 < a + n;
    const SeInt64 exitCue = segment.ActiveDuration();
    const bool exit = (flags & SeCallback_MusicSyncExit) && a <= exitCue && exitCue < a + n;
    constexpr SeUInt32 LineFlags = SeCallback_MusicSyncBar | SeCallback_MusicSyncBeat | SeCallback_MusicSyncGrid;
    SeMusicSyncCounts counts;
    if (flags & LineFlags)
        counts = segment.CountSyncPointsInWindow(a, n, flags & LineFlags);
    const struct
    {
        SeUInt32 flag;
        SeUInt32 count;
    } lines[] = {{SeCallback_MusicSyncBar, counts.bars}, {SeCallback_MusicSyncBeat, counts.beats},
        {SeCallback_MusicSyncGrid, counts.gridLines}};
    // Most frames cross no line: the meter is read only for a frame that tells something.
    if (!entry && !exit && lines[0].count == 0 && lines[1].count == 0 && lines[2].count == 0)
        return;
    SeReal32 durations[4];
    segment.MeterDurations(durations);
    if (entry)
        g_pPlayingIdMgr->NotifyMusicSync(playingId, SeCallback_MusicSyncEntry, durations);
    for (const auto& line : lines)
        for (SeUInt32 i = 0; i < line.count; ++i)
            g_pPlayingIdMgr->NotifyMusicSync(playingId, line.flag, durations);
    if (exit)
        g_pPlayingIdMgr->NotifyMusicSync(playingId, SeCallback_MusicSyncExit, durations);
}

SeInt64 CSeMusicSequencer::Now() const
{
    return static_cast<SeInt64>(m_clock) - m_pTopLevel->Offset();
}

SeInt64 CSeMusicSequencer::FindStateSyncPoint(SeStateGroupID group, SeUInt32& depth, SeInt64& time)
{
    depth = 0;
    return m_pTopLevel->FindStateSyncPoint(group, Now(), depth, time);
}

SERESULT CSeMusicSequencer::ScheduleStateChange(SePendingStateChange* change, SeUInt32 depth, SeInt64 time)
{
    return m_pTopLevel->ScheduleStateChange(change, depth, time);
}

void CSeMusicSequencer::RedispatchActions(SeScheduledActions& actions)
{
    for (const SeScheduledAction& action : actions)
    {
        if (action.kind == SeScheduledAction::HeldStateChange)
        {
            if (CSeMusicManager* manager = CSeMusicManager::Get())
                manager->RescheduleStateChange(action.change);
            continue;
        }
        SeStingerRecord* record = action.stinger;
        if (!record->context)
            continue;
        const SeTriggerID trigger = record->triggerId;
        record->context->StopAt(Now());
        record->triggerId = 0;
        if (record->mayRetrigger && trigger != 0)
            HandleTrigger(trigger, true);
    }
    actions.RemoveAll();
}

void CSeMusicSequencer::ClearStingerRecords()
{
    while (SeStingerRecord* record = m_pStingers)
    {
        m_pStingers = record->next;
        if (record->context)
            record->context->Release();
        SeDelete(g_DefaultPoolId, record);
        m_pTopLevel->ScheduleChanged();
    }
}

void CSeMusicSequencer::ReportTooDeep(SeUniqueID switchId)
{
    if (m_reportedTooDeep || !g_pAssertHook)
        return;
    m_reportedTooDeep = true;
    char message[128];
    std::snprintf(message, sizeof(message), "music switch %u nested deeper than %u switches: it plays silence",
        static_cast<unsigned>(switchId), static_cast<unsigned>(CSeScheduleWindowIterator::MaxDepth));
    g_pAssertHook(message, __FILE__, __LINE__);
}
} // namespace SE
