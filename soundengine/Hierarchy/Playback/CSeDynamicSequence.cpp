#include "Hierarchy/Playback/CSeDynamicSequence.h"

#include "Base/CSeAudioClock.h"
#include "Base/CSeObjectIndex.h"
#include "Events/CSePlayingIdMgr.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Playback/CSeDynamicSequencePlaybackInstance.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"

#include <mutex>

namespace SE
{
CSeDynamicSequence* CSeDynamicSequence::Create(SePlayingID playingId, Type type)
{
    auto* sequence = SeNew<CSeDynamicSequence>(g_DefaultPoolId, playingId, type);
    if (sequence)
        g_pIndex->Table(SeIndexType_DynamicSequence).Insert(sequence);
    return sequence;
}

CSeDynamicSequence::CSeDynamicSequence(SePlayingID playingId, Type type) : CSeIndexedObject(playingId), m_type(type)
{
    m_custom.playingId = playingId;
}

CSeDynamicSequence::~CSeDynamicSequence()
{
    // Items never played give their external sources back with the list.
    m_playlist.Term();
    m_currentItem.Clear();
    m_nextItem.Clear();
    if (m_pGameObj)
        m_pGameObj->Release();
}

int32_t CSeDynamicSequence::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_DynamicSequence));
}

int32_t CSeDynamicSequence::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_DynamicSequence));
}

SeDynamicSequencePlaylist& CSeDynamicSequence::LockPlaylist()
{
    m_playlistLock.Lock();
    m_gameLocks.fetch_add(1, std::memory_order_relaxed);
    return m_playlist;
}

bool CSeDynamicSequence::UnlockPlaylist()
{
    // Only the holder changes the count while it is above 0.
    if (m_gameLocks.load(std::memory_order_relaxed) == 0)
        return false;
    m_gameLocks.fetch_sub(1, std::memory_order_relaxed);
    m_playlistLock.Unlock();
    return true;
}

void CSeDynamicSequence::SetGameObject(CSeRegisteredObj* gameObj)
{
    if (gameObj)
        gameObj->AddRef();
    if (m_pGameObj)
        m_pGameObj->Release();
    m_pGameObj = gameObj;
}

void CSeDynamicSequence::NotifyItemEnd(SeUniqueID nodeId, void* customInfo)
{
    g_pPlayingIdMgr->NotifyEndOfDynamicSequenceItem(PlayingID(), nodeId, customInfo);
}

SeUniqueID CSeDynamicSequence::FetchNext()
{
    m_nextItem.Clear();
    if (!m_pGameObj)
        return 0;
    for (;;)
    {
        void* skipped = nullptr;
        {
            std::lock_guard<CSeLock> guard(m_playlistLock);
            if (GetState() == State_Stopped)
                return 0;
            if (m_playlist.IsEmpty())
            {
                m_state.store(State_Waiting, std::memory_order_release);
                return 0;
            }
            SeDynamicSequenceItem& first = m_playlist[0];
            if (first.audioNodeId != 0)
            {
                m_nextItem = std::move(first);
                m_playlist.Erase(0);
                return m_nextItem.audioNodeId;
            }
            skipped = first.customInfo;
            m_playlist.Erase(0);
        }
        // Outside the lock: the game may edit the list from its callback.
        NotifyItemEnd(0, skipped);
    }
}

SERESULT CSeDynamicSequence::PlayItem(
    const SeDynamicSequenceItem& item, SeTimeMs transition, SeCurveInterpolation curve)
{
    if (!m_pGameObj)
        return SE_Fail;
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(item.audioNodeId, false));
    if (!node)
        return SE_IDNotFound;
    CSePlayContinuation* list = CSePlayContinuation::Create();
    if (!list)
    {
        node->Release();
        return SE_Fail;
    }
    if (m_type == Type_SampleAccurate && m_chainId == 0)
        m_chainId = CSePlayContinuation::NewContinuationID();
    const TransParams fadeIn{transition, curve};
    SeContinuationParams continuation{list, 0};
    SeNodePlayParams params;
    params.playKind = SePlayKind_DynamicSequence;
    params.instigator = node;
    params.sequence = this;
    params.gameObj = m_pGameObj;
    params.fadeIn = &fadeIn;
    params.customParams = m_custom;
    params.sampleOffset = item.msDelay * (CSeAudioClock::SampleRate() / 1000);
    params.continuation = &continuation;
    params.continuationId = m_type == Type_SampleAccurate ? m_chainId : 0;
    const SERESULT result = node->Play(params);
    if (continuation.list)
        continuation.list->Release();
    node->Release();
    return result;
}

void CSeDynamicSequence::PlayFetched(SeTimeMs transition, SeCurveInterpolation curve)
{
    while (FetchNext() != 0)
    {
        m_custom.SetExternalSources(m_nextItem.externalSources);
        if (PlayItem(m_nextItem, transition, curve) == SE_Success)
            return;
        // Not loaded any more, or refused: the game hears of it and the list goes on.
        NotifyItemEnd(m_nextItem.audioNodeId, m_nextItem.customInfo);
        m_nextItem.Clear();
    }
    m_custom.SetExternalSources(nullptr);
}

void CSeDynamicSequence::Play(SeTimeMs transition, SeCurveInterpolation curve)
{
    if (GetState() == State_Playing || m_pauseCount > 0)
        return;
    m_state.store(State_Playing, std::memory_order_release);
    PlayFetched(transition, curve);
}

bool CSeDynamicSequence::PlayNextItem()
{
    if (GetState() != State_Playing)
        return false;
    m_currentItem = std::move(m_nextItem);
    PlayFetched(0, SeCurveInterpolation_Constant);
    return m_nextItem.audioNodeId != 0;
}

void CSeDynamicSequence::ApplyToItems(SeUInt32 kind, SeTimeMs transition, SeCurveInterpolation curve)
{
    const SeUniqueID ids[2] = {m_nextItem.audioNodeId, m_currentItem.audioNodeId};
    for (SeUniqueID id : ids)
    {
        if (id == 0)
            continue;
        auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
        if (!node)
            continue;
        SeNodeActionParams params;
        params.kind = static_cast<SeNodeActionKind>(kind);
        params.gameObj = m_pGameObj;
        params.playingId = PlayingID();
        params.transitionTime = transition;
        params.curve = curve;
        if (kind == SeNodeAction_Break)
            node->BreakInstances(m_pGameObj, true, PlayingID());
        else
            node->ApplyAction(params);
        node->Release();
    }
}

void CSeDynamicSequence::Pause(SeTimeMs transition, SeCurveInterpolation curve)
{
    if (GetState() == State_Stopped || m_pauseCount++ != 0)
        return;
    g_pDelayedActions->PauseDelayedActionsOfPlayingID(PlayingID());
    ApplyToItems(SeNodeAction_Pause, transition, curve);
}

void CSeDynamicSequence::Resume(SeTimeMs transition, SeCurveInterpolation curve)
{
    if (m_pauseCount == 0 || --m_pauseCount != 0)
        return;
    if (GetState() != State_Playing)
        Play(transition, curve);
    g_pDelayedActions->ResumeDelayedActionsOfPlayingID(PlayingID());
    ApplyToItems(SeNodeAction_Resume, transition, curve);
}

void CSeDynamicSequence::Stop(SeTimeMs transition, SeCurveInterpolation curve)
{
    m_chainId = 0;
    m_state.store(State_Stopped, std::memory_order_release);
    m_pauseCount = 0;
    g_pDelayedActions->DiscardDelayedActionsOfPlayingID(PlayingID());
    ApplyToItems(SeNodeAction_Stop, transition, curve);
    m_nextItem.Clear();
}

void CSeDynamicSequence::Break()
{
    m_chainId = 0;
    if (GetState() == State_Stopped)
        return;
    m_state.store(State_Stopped, std::memory_order_release);
    m_pauseCount = 0;
    g_pDelayedActions->DiscardDelayedActionsOfPlayingID(PlayingID());
    // The items playing play their loops out; nothing follows them.
    ApplyToItems(SeNodeAction_Break, 0, SeCurveInterpolation_Linear);
}

void CSeDynamicSequence::Close()
{
    m_closed.store(true, std::memory_order_release);
    g_pPlayingIdMgr->ReleaseActionRef(PlayingID());
    // The command's reference, then the creation's.
    Release();
    Release();
}

void CSeDynamicSequence::PlaylistUnlocked()
{
    bool waitingWithItems;
    {
        std::lock_guard<CSeLock> guard(m_playlistLock);
        waitingWithItems = GetState() == State_Waiting && !m_playlist.IsEmpty();
    }
    if (waitingWithItems)
        Play(0, SeCurveInterpolation_Linear);
}

void CSeDynamicSequence::ApplyStopPauseResume(SeUInt32 kind, const CSeRegisteredObj* gameObj)
{
    // Taken out of the table first: a resume may play, and a play may call the game back.
    CSeArray<CSeDynamicSequence*, 8> sequences;
    CSeIndexTable& table = g_pIndex->Table(SeIndexType_DynamicSequence);
    {
        std::lock_guard<CSeLock> guard(table.Lock());
        for (SeUInt32 bucket = 0; bucket < CSeIndexTable::BucketCount; ++bucket)
            for (CSeIndexedObject* object = table.BucketHead(bucket); object; object = object->m_pNextItem)
            {
                auto* sequence = static_cast<CSeDynamicSequence*>(object);
                if ((!gameObj || sequence->m_pGameObj == gameObj) && sequences.AddLast(sequence))
                    sequence->AddRef();
            }
    }
    for (CSeDynamicSequence* sequence : sequences)
    {
        switch (kind)
        {
        case 0:
            sequence->m_state.store(State_Stopped, std::memory_order_release);
            sequence->m_pauseCount = 0;
            sequence->m_nextItem.Clear();
            break;
        case 1:
            if (sequence->GetState() != State_Stopped)
                ++sequence->m_pauseCount;
            break;
        case 2:
            if (sequence->m_pauseCount != 0 && --sequence->m_pauseCount == 0 && sequence->GetState() != State_Playing)
                sequence->Play(0, SeCurveInterpolation_Linear);
            break;
        default:
            break;
        }
        sequence->Release();
    }
    sequences.Term();
}

CSePlaybackInstance* CSeDynamicSequence::CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
    const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
    CSeInstanceLimiter* busLimiter)
{
    return SeNew<CSeDynamicSequencePlaybackInstance>(
        g_DefaultPoolId, sound, source, params, priority, nodeLimiter, busLimiter);
}
} // namespace SE
