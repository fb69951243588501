#include "Music/CSeMusicSequencer.h"

#include "Events/CSePlayingIdMgr.h"
#include "Events/SeCallback.h"
#include "Memory/SeNew.h"
#include "Music/CSeChainedSegmentsBase.h"
#include "Music/CSeMusicSegmentNode.h"
#include "Music/CSeMusicSyncContext.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Objects/CSeRegisteredObj.h"

namespace SE
{
CSeMusicSequencer::CSeMusicSequencer(
    CSeMusicSyncContext* topLevel, const SeCustomParams& params, CSeRegisteredObj* gameObj)
    : m_pTopLevel(topLevel), m_params(params), m_pGameObj(gameObj)
{
    if (m_pGameObj)
        m_pGameObj->AddRef();
}

CSeMusicSequencer::~CSeMusicSequencer()
{
    ClearStingerRecords();
    if (m_pGameObj)
        m_pGameObj->Release();
}

void CSeMusicSequencer::Advance(SeUInt32 frames)
{
    CSeMusicSyncContext* context = m_pTopLevel;
    context->AddRef();
    if ((context->IsPlaying() || context->IsStopping()) && !context->IsPaused())
    {
        m_frameLength = frames;
        context->Process(static_cast<SeInt64>(m_clock), frames, SeMusicCut{});
        m_clock += frames;
    }
    context->Release();
}

void CSeMusicSequencer::ProcessFrame(CSeChainedSegmentsBase* chain, SeInt64 time, SeUInt32 frames)
{
    NotifyWindow(chain, time, frames);
}

void CSeMusicSequencer::NotifyWindow(CSeChainedSegmentsBase* chain, SeInt64 time, SeUInt32 frames)
{
    constexpr SeUInt32 SyncFlags = SeCallback_MusicSyncBeat | SeCallback_MusicSyncBar | SeCallback_MusicSyncEntry
        | SeCallback_MusicSyncExit | SeCallback_MusicSyncGrid | SeCallback_MusicSyncUserCue;
    const SeUInt32 flags = m_pTopLevel->CallbackFlags();
    if (!(flags & SyncFlags) || !g_pPlayingIdMgr)
        return;
    const SeInt64 frameEnd = time + frames;
    for (CSeScheduleWindowIterator it(chain, false); it.IsValid(); it.Next(true))
    {
        if (const CSeMusicSegmentNode* segment = it.Segment())
            NotifySegment(*segment, it.ToSegment(time), frames, flags);
        if (it.IsLast() || it.Start() + it.Length() >= frameEnd)
            break;
    }
}

void CSeMusicSequencer::NotifySegment(const CSeMusicSegmentNode& segment, SeInt64 a, SeUInt32 n, SeUInt32 flags)
{
    SeReal32 durations[4];
    segment.MeterDurations(durations);
    const SePlayingID playingId = PlayingId();
    if (flags & SeCallback_MusicSyncUserCue)
        segment.NotifyCuesInWindow(a, n, playingId);
    if ((flags & SeCallback_MusicSyncEntry) && a <= 0 && 0 < a + n)
        g_pPlayingIdMgr->NotifyMusicSync(playingId, SeCallback_MusicSyncEntry, durations);
    const SeMusicSyncCounts counts = segment.CountSyncPointsInWindow(a, n);
    const struct
    {
        SeUInt32 flag;
        SeUInt32 count;
    } lines[] = {{SeCallback_MusicSyncBar, counts.bars}, {SeCallback_MusicSyncBeat, counts.beats},
        {SeCallback_MusicSyncGrid, counts.gridLines}};
    for (const auto& line : lines)
        if (flags & line.flag)
            for (SeUInt32 i = 0; i < line.count; ++i)
                g_pPlayingIdMgr->NotifyMusicSync(playingId, line.flag, durations);
    const SeInt64 exit = segment.ActiveDuration();
    if ((flags & SeCallback_MusicSyncExit) && a <= exit && exit < a + n)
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

void CSeMusicSequencer::ClearStingerRecords()
{
    while (SeStingerRecord* record = m_pStingers)
    {
        m_pStingers = record->next;
        if (record->context)
            record->context->Release();
        SeDelete(g_DefaultPoolId, record);
    }
}
} // namespace SE
