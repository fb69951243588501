#include "Music/CSeMusicManager.h"

#include "Api/SoundEngine.h"
#include "Base/SoundEngineState.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/SeCallback.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "LowerEngine/LEngine.h"
#include "Memory/SeNew.h"
#include "Music/Nodes/CSeMusicNodeBase.h"
#include "Music/Contexts/CSeMusicPlaybackInstance.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Objects/CSeRegisteredObj.h"
#include "Platform/CSeAutoLock.h"
#include "Platform/CSeEvent.h"
#include "Platform/SeClock.h"
#include "Base/SeGlobalLock.h"

namespace SE
{
namespace
{
// How long Term waits for the contexts to leave before it reports them and returns.
constexpr SeUInt32 TermWaitMs = 5000;
constexpr SeUInt32 TermWaitSliceMs = 50;
// Activity counted on the node and up its parents and bus.
constexpr SeUInt16 MusicActivity = 3;

SeTimestampedInfoTable g_segmentInfo;
} // namespace

CSeMusicManager* CSeMusicManager::s_pInstance = nullptr;

SeTimestampedInfoTable& CSeMusicManager::SegmentInfoTable()
{
    return g_segmentInfo;
}

SERESULT CSeMusicManager::Create(SeReal32 lookAheadRatio)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    if (s_pInstance)
    {
        // A Term that gave up waiting left the instance for its last contexts: it runs on.
        s_pInstance->m_terminating = false;
        return SE_Success;
    }
    auto* instance = SeNew<CSeMusicManager>(g_DefaultPoolId);
    if (!instance)
        return SE_Fail;
    if (instance->Init(lookAheadRatio) != SE_Success)
    {
        SeDelete(g_DefaultPoolId, instance);
        return SE_Fail;
    }
    s_pInstance = instance;
    return SE_Success;
}

SERESULT CSeMusicManager::Init(SeReal32 lookAheadRatio)
{
    m_lookAheadRatio = lookAheadRatio;
    m_pCompletion = SeNew<CSeEvent>(g_DefaultPoolId, false, false);
    return m_pCompletion ? SE_Success : SE_Fail;
}

CSeMusicManager::~CSeMusicManager()
{
    SeDelete(g_DefaultPoolId, m_pCompletion);
    while (SePendingStateChange* change = m_pPending)
    {
        m_pPending = change->next;
        SeDelete(g_DefaultPoolId, change);
    }
}

void CSeMusicManager::Terminate()
{
    CSeMusicManager* instance = s_pInstance;
    if (!instance)
        return;
    SoundEngine::StopAll();
    SoundEngine::RenderAudio();
    {
        // What is still listed stops now rather than in frames to come: the output may render
        // none (one that renders on request, a device already closed), and music that never
        // ends by itself (a switch nesting itself) would hold Term for the whole wait below.
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        instance->StopContextsNow();
    }
    // A context something else still holds leaves later: the wait is bounded and the instance
    // then goes with the last of them.
    for (SeUInt32 waited = 0;; waited += TermWaitSliceMs)
    {
        {
            CSeAutoLock<CSeLock> global(SeGlobalLock());
            if (!instance->m_pFirstContext)
            {
                instance->FreeInstance();
                return;
            }
            if (waited >= TermWaitMs)
            {
                instance->m_terminating = true;
                break;
            }
        }
        instance->m_pCompletion->Wait(TermWaitSliceMs);
    }
    if (g_pAssertHook)
        g_pAssertHook("music contexts still playing after 5 s at Term", __FILE__, __LINE__);
}

void CSeMusicManager::StopContextsNow()
{
    for (CSeMusicSyncContext* context = m_pFirstContext; context;)
    {
        if (context->IsStopped())
        {
            context = context->NextTopLevel();
            continue;
        }
        context->AddRef();
        context->Stop(0);
        context->Release();
        // The stop may take any context off the list: the walk starts again.
        context = m_pFirstContext;
    }
}

void CSeMusicManager::FreeInstance()
{
    g_segmentInfo.Term();
    s_pInstance = nullptr;
    SeDelete(g_DefaultPoolId, this);
}

SERESULT CSeMusicManager::AddTopLevelContext(
    CSeMusicSyncContext* context, const SeCustomParams& params, CSeRegisteredObj* gameObj)
{
    auto* sequencer = SeNew<CSeMusicSequencer>(g_DefaultPoolId, context, params, gameObj);
    if (!sequencer)
        return SE_Fail;
    CSeMusicNodeBase* node = context->GetNode();
    if (!node || !node->AddActivity(MusicActivity))
    {
        // A count made part of the way up is taken back: the nodes it reached stay idle.
        if (node)
            node->RemoveActivity(MusicActivity);
        SeDelete(g_DefaultPoolId, sequencer);
        return SE_Fail;
    }
    context->SetNextTopLevel(m_pFirstContext);
    m_pFirstContext = context;
    context->SetSequencer(sequencer);

    const SePlayingID playingId = params.playingId;
    if (playingId == SE_INVALID_PLAYING_ID || !g_pPlayingIdMgr)
        return SE_Fail;
    SeUInt32 flags = g_pPlayingIdMgr->AddInstanceRef(playingId);
    if ((flags & SeCallback_EnableGetMusicPlayPosition) && !g_segmentInfo.Add(playingId))
        flags &= ~static_cast<SeUInt32>(SeCallback_EnableGetMusicPlayPosition);
    context->SetCallbackFlags(flags);
    g_pPlayingIdMgr->NotifyMusicPlayStarted(playingId);
    return SE_Success;
}

void CSeMusicManager::RemoveTopLevelContext(CSeMusicSyncContext* context)
{
    CSeMusicSyncContext* previous = nullptr;
    for (CSeMusicSyncContext* item = m_pFirstContext; item; previous = item, item = item->NextTopLevel())
    {
        if (item != context)
            continue;
        if (previous)
            previous->SetNextTopLevel(item->NextTopLevel());
        else
            m_pFirstContext = item->NextTopLevel();
        break;
    }
    // The node's activity and the playing id's instance are taken back only where they were given.
    if (CSeMusicSequencer* sequencer = context->Sequencer())
    {
        const SePlayingID playingId = sequencer->PlayingId();
        if (playingId != SE_INVALID_PLAYING_ID)
        {
            if (context->CallbackFlags() & SeCallback_EnableGetMusicPlayPosition)
                g_segmentInfo.Remove(playingId);
            if (g_pPlayingIdMgr)
                g_pPlayingIdMgr->ReleaseInstanceRef(playingId);
        }
        if (CSeMusicNodeBase* node = context->GetNode())
            node->RemoveActivity(MusicActivity);
        context->SetSequencer(nullptr);
        SeDelete(g_DefaultPoolId, sequencer);
    }
    m_pCompletion->Set();
    if (m_terminating && !m_pFirstContext)
        FreeInstance();
}

void CSeMusicManager::Tick(bool lastCall)
{
    CSeMusicManager* self = s_pInstance;
    if (lastCall || !self)
        return;
    // Clips that ended at an offset of the last frame have played it out.
    CSeMusicPlaybackInstance::RunDueStops();
    for (CSeMusicSyncContext* context = self->m_pFirstContext; context;)
    {
        // The context may leave the list during its frame.
        CSeMusicSyncContext* next = context->NextTopLevel();
        CSeMusicSequencer* sequencer = context->Sequencer();
        if (!sequencer)
        {
            context = next;
            continue;
        }
        if (context->CallbackFlags() & SeCallback_EnableGetMusicPlayPosition)
        {
            SeSegmentInfo info;
            if (context->GetSegmentInfo(info) == SE_Success)
                g_segmentInfo.Update(sequencer->PlayingId(), info);
        }
        sequencer->Advance(CSeAudioClock::FrameLength);
        if (!s_pInstance)
            return;
        context = next;
    }
}

SERESULT CSeMusicManager::GetPlayingSegmentInfo(SePlayingID playingId, SeSegmentInfo& info, bool extrapolate)
{
    SeInt64 stamp = 0;
    if (!g_segmentInfo.Find(playingId, info, stamp))
        return SE_Fail;
    if (extrapolate && (info.preEntryDuration > 0 || info.activeDuration > 0 || info.postExitDuration > 0)
        && g_TicksPerMs > 0.0f)
    {
        const SeInt64 elapsed = Clock::PerformanceCounter() - stamp;
        info.currentPosition += static_cast<SeInt32>(static_cast<SeReal64>(elapsed) / g_TicksPerMs);
    }
    return SE_Success;
}

template <class F>
void CSeMusicManager::ForEachContextOf(
    const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId, F f)
{
    for (CSeMusicSyncContext* context = m_pFirstContext; context;)
    {
        CSeMusicSyncContext* next = context->NextTopLevel();
        const CSeMusicSequencer* sequencer = context->Sequencer();
        if (sequencer && context->GetNode() == node && (!gameObj || sequencer->GameObj() == gameObj)
            && (playingId == SE_INVALID_PLAYING_ID || sequencer->PlayingId() == playingId))
            f(*context);
        context = next;
    }
}

void CSeMusicManager::StopContextsOfNode(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId,
    SeTimeMs fadeTime, SeCurveInterpolation curve)
{
    ForEachContextOf(node, gameObj, playingId,
        [&](CSeMusicSyncContext& context) {
            context.StopWithFade(SeMusicFade{fadeTime, curve, 0}, SE_NO_STOP_OFFSET);
        });
}

void CSeMusicManager::PauseContextsOfNode(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj,
    SePlayingID playingId, SeTimeMs fadeTime, SeCurveInterpolation curve)
{
    ForEachContextOf(node, gameObj, playingId,
        [&](CSeMusicSyncContext& context) {
            context.PauseWithFade({fadeTime, curve, 0});
        });
}

void CSeMusicManager::ResumeContextsOfNode(const CSeHierarchyNode* node, CSeRegisteredObj* gameObj,
    SePlayingID playingId, SeTimeMs fadeTime, SeCurveInterpolation curve, bool resumeFully)
{
    ForEachContextOf(node, gameObj, playingId,
        [&](CSeMusicSyncContext& context) {
            context.ResumeWithFade({fadeTime, curve, 0}, resumeFully);
        });
}

void CSeMusicManager::SeekContextsOfNodeToTime(
    const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SeTimeMs ms, bool snap)
{
    ForEachContextOf(node, gameObj, SE_INVALID_PLAYING_ID,
        [&](CSeMusicSyncContext& context)
        {
            SeTimeMs position = ms;
            if (context.SeekToTime(position, snap) == SE_Success && g_pPlayingIdMgr)
                g_pPlayingIdMgr->NotifyMusicPlayStarted(context.Sequencer()->PlayingId());
        });
}

void CSeMusicManager::SeekContextsOfNodeToPercent(
    const CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SeReal32 fraction, bool snap)
{
    ForEachContextOf(node, gameObj, SE_INVALID_PLAYING_ID,
        [&](CSeMusicSyncContext& context)
        {
            SeReal32 position = fraction;
            if (context.SeekToPercent(position, snap) == SE_Success && g_pPlayingIdMgr)
                g_pPlayingIdMgr->NotifyMusicPlayStarted(context.Sequencer()->PlayingId());
        });
}

// Held state changes -----------------------------------------------------------------------------

SeInt64 CSeMusicManager::FindNextStateSync(
    SeStateGroupID group, CSeMusicSyncContext*& chosen, SeUInt32& depth, SeInt64& time)
{
    chosen = nullptr;
    SeInt64 best = 0;
    for (CSeMusicSyncContext* context = m_pFirstContext; context; context = context->NextTopLevel())
    {
        CSeMusicSequencer* sequencer = context->Sequencer();
        if (!sequencer || !context->IsPlaying() || context->IsPaused())
            continue;
        SeUInt32 foundDepth = 0;
        SeInt64 foundTime = 0;
        // A context that does not hold the change (0) answers for all: the state applies now.
        const SeInt64 delay = sequencer->FindStateSyncPoint(group, foundDepth, foundTime);
        // Equal delays keep the context met first: the most recently added.
        if (!chosen || delay < best)
        {
            chosen = context;
            best = delay;
            depth = foundDepth;
            time = foundTime;
        }
    }
    return best - static_cast<SeInt64>(CSeAudioClock::FrameLength);
}

bool CSeMusicManager::OnStateChange(SeStateGroupID group, SeStateID state)
{
    CSeMusicManager* self = s_pInstance;
    if (!self)
        return false;
    CSeMusicSyncContext* context = nullptr;
    SeUInt32 depth = 0;
    SeInt64 time = 0;
    if (self->FindNextStateSync(group, context, depth, time) <= 0)
        return false;
    auto* change = SeNew<SePendingStateChange>(g_DefaultPoolId);
    if (!change)
    {
        // The change is applied now: the ones held before it must not undo it later.
        for (SePendingStateChange* item = self->m_pPending; item; item = item->next)
            if (item->group == group)
                item->flags |= SePendingStateChange::Flag_Done;
        return false;
    }
    change->next = self->m_pPending;
    self->m_pPending = change;
    if (context->Sequencer()->ScheduleStateChange(change, depth, time) != SE_Success)
    {
        self->m_pPending = change->next;
        SeDelete(g_DefaultPoolId, change);
        return false;
    }
    change->group = group;
    change->state = state;
    change->flags = SePendingStateChange::Flag_Scheduled;
    return true;
}

void CSeMusicManager::CancelOlder(SePendingStateChange* change)
{
    for (SePendingStateChange* older = change->next; older; older = older->next)
        if (older->group == change->group)
            older->flags |= SePendingStateChange::Flag_Done;
}

void CSeMusicManager::ApplyPendingStateChange(SePendingStateChange* change)
{
    change->flags &= ~static_cast<SeUInt32>(SePendingStateChange::Flag_Scheduled);
    if (!(change->flags & SePendingStateChange::Flag_Done))
    {
        change->flags |= SePendingStateChange::Flag_Done;
        SoundEngine::QueueSetState(change->group, change->state, false, true);
        CancelOlder(change);
    }
    Purge();
}

void CSeMusicManager::RescheduleStateChange(SePendingStateChange* change)
{
    CSeMusicSyncContext* context = nullptr;
    SeUInt32 depth = 0;
    SeInt64 time = 0;
    // A change still to come waits for the music's next point; without one it applies now (a
    // done one only leaves).
    if (!(change->flags & SePendingStateChange::Flag_Done) && FindNextStateSync(change->group, context, depth, time) > 0
        && context->Sequencer()->ScheduleStateChange(change, depth, time) == SE_Success)
        return;
    ApplyPendingStateChange(change);
}

void CSeMusicManager::Purge()
{
    for (SePendingStateChange** link = &m_pPending; *link;)
    {
        SePendingStateChange* change = *link;
        if (change->flags & SePendingStateChange::Flag_Scheduled)
        {
            link = &change->next;
            continue;
        }
        *link = change->next;
        SeDelete(g_DefaultPoolId, change);
    }
}
} // namespace SE
