#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "Hierarchy/Playback/CSeContinuousPlaybackInstance.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"
#include "Platform/SeRandom.h"

namespace SE
{
namespace
{
// The node of a playlist id with a reference, or null when it is not loaded.
CSeHierarchyNode* FindChild(SeUniqueID id)
{
    return static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
}

SeUInt32 ObjectKey(const CSeRegisteredObj* gameObj)
{
    return static_cast<SeUInt32>(gameObj->ID());
}
} // namespace

CSeRandomSequenceContainer* CSeRandomSequenceContainer::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeRandomSequenceContainer>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeRandomSequenceContainer::~CSeRandomSequenceContainer()
{
    ResetPlayStates();
    m_playlist.Term();
}

void CSeRandomSequenceContainer::FreeState(PlayState& state)
{
    SeDelete(g_DefaultPoolId, state.sequence);
    SeDelete(g_DefaultPoolId, state.random);
    state.sequence = nullptr;
    state.random = nullptr;
}

void CSeRandomSequenceContainer::ResetPlayStates()
{
    m_states.ForEach([](PlayState& state) { FreeState(state); });
    m_states.RemoveAll();
    FreeState(m_globalState);
}

void CSeRandomSequenceContainer::ClearGameObjectModifiers(CSeRegisteredObj* gameObj)
{
    CSeBranchNode::ClearGameObjectModifiers(gameObj);
    m_states.RemoveIf(ObjectKey(gameObj),
        [gameObj](PlayState& state)
        {
            if (state.gameObj != gameObj)
                return false;
            FreeState(state);
            return true;
        });
}

SERESULT CSeRandomSequenceContainer::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id;
    SERESULT result = view.U32(id) ? ReadBaseParams(view, false, feedback) : SE_Fail;
    if (result == SE_Success)
        result = ReadSettings(view);
    if (result == SE_Success)
        result = ReadChildrenFromBank(view);
    if (result == SE_Success)
    {
        SeUInt16 count = 0;
        view.U16(count);
        if (count > CSePlaylist::MaxItems)
            result = SE_InvalidFile;
        for (SeUInt32 i = 0; result == SE_Success && i < count; ++i)
        {
            SeUInt32 child = 0, weight = 0;
            if (!view.U32(child) || !view.U32(weight))
                break;
            result = AddPlaylistItem(child, weight);
            // A child no loaded bank holds is left out.
            if (result == SE_IDNotFound)
                result = SE_Success;
        }
    }
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeRandomSequenceContainer::ReadSettings(CSeBankView& view)
{
    SeUInt8 playMode = 0, unused = 0, reset = 0, backward = 0, continuous = 0, global = 0;
    if (!view.U16(m_loopCount) || !view.F32(m_transitionTime) || !view.F32(m_transitionMin)
        || !view.F32(m_transitionMax) || !view.U16(m_avoidRepeat) || !view.U8(m_transitionMode)
        || !view.U8(m_randomMode) || !view.U8(playMode) || !view.U8(unused) || !view.U8(reset) || !view.U8(backward)
        || !view.U8(continuous) || !view.U8(global))
        return SE_Fail;
    m_transitionMode &= 0xF;
    m_randomMode &= 0x3;
    m_flags = static_cast<SeUInt8>((playMode == 1 ? Flag_Sequence : 0) | (reset ? Flag_ResetAtEachPlay : 0)
        | (backward ? Flag_RestartBackward : 0) | (continuous ? Flag_Continuous : 0) | (global ? Flag_Global : 0));
    return SE_Success;
}

SERESULT CSeRandomSequenceContainer::AddPlaylistItem(SeUniqueID id, SeUInt32 weight)
{
    if (m_playlist.Length() >= CSePlaylist::MaxItems)
        return SE_InvalidFile;
    if (!HasContainerFlag(Flag_Sequence) && m_playlist.Contains(id))
        return SE_AlreadyInList;
    CSeHierarchyNode* child = FindChild(id);
    if (!child)
        return SE_IDNotFound;
    child->Release();
    if (!m_playlist.Add(id, weight))
        return SE_InsufficientMemory;
    if (weight != CSePlaylist::DefaultWeight)
        m_flags |= Flag_Weighted;
    ResetPlayStates();
    return SE_Success;
}

CSeRandomSequenceContainer::PlayState* CSeRandomSequenceContainer::GetPlayState(CSeRegisteredObj* gameObj)
{
    PlayState* state = nullptr;
    if (HasContainerFlag(Flag_Global) || !gameObj)
    {
        state = &m_globalState;
    }
    else
    {
        state = m_states.FindIf(ObjectKey(gameObj), [gameObj](const PlayState& s) { return s.gameObj == gameObj; });
        if (!state)
        {
            // Registered with the game object, so that its state goes when the object does.
            if (gameObj->AddModifiedNode(SeNodeKey{ID(), false}) != SE_Success)
                return nullptr;
            state = m_states.Insert(ObjectKey(gameObj));
            if (!state)
                return nullptr;
            state->gameObj = gameObj;
        }
    }
    if (HasContainerFlag(Flag_Sequence) ? state->sequence != nullptr : state->random != nullptr)
        return state;
    if (HasContainerFlag(Flag_Sequence))
    {
        state->sequence = SeNew<CSePlaylistSequenceInfo>(g_DefaultPoolId);
        return state->sequence ? state : nullptr;
    }
    state->random = SeNew<CSePlaylistRandomInfo>(g_DefaultPoolId);
    if (!state->random)
        return nullptr;
    if (!state->random->Init(m_playlist, m_avoidRepeat, HasContainerFlag(Flag_Weighted)))
    {
        SeDelete(g_DefaultPoolId, state->random);
        state->random = nullptr;
        return nullptr;
    }
    return state;
}

bool CSeRandomSequenceContainer::IsPlayable(SeUInt16 position) const
{
    CSeHierarchyNode* child = FindChild(m_playlist.ID(position));
    if (!child)
        return false;
    const bool playable = child->HasSourceData();
    child->Release();
    return playable;
}

bool CSeRandomSequenceContainer::GetNextToPlay(CSeRegisteredObj* gameObj, SeUInt16& position)
{
    const SeUInt16 length = m_playlist.Length();
    if (length == 0)
        return false;
    if (length == 1)
    {
        position = 0;
        return IsPlayable(0);
    }
    PlayState* state = GetPlayState(gameObj);
    if (!state)
        return false;
    for (SeUInt16 attempt = 0; attempt < length; ++attempt)
    {
        bool ok = true;
        position = state->sequence ? state->sequence->Next(length, HasContainerFlag(Flag_RestartBackward), ok, nullptr)
                                   : state->random->Next(m_playlist, RandomMode(), ok, nullptr);
        if (!ok)
            return false;
        if (IsPlayable(position))
            return true;
    }
    return false;
}

SERESULT CSeRandomSequenceContainer::Play(SeNodePlayParams& params)
{
    return HasContainerFlag(Flag_Continuous) ? PlayContinuous(params) : PlayStep(params);
}

CSePlaybackInstance* CSeRandomSequenceContainer::CreatePlaybackInstance(CSeHierarchyNode* sound,
    CSeSourceDescription* source, const SeNodePlayParams& params, const SePriorityRecord& priority,
    CSeInstanceLimiter* nodeLimiter, CSeInstanceLimiter* busLimiter)
{
    if (params.playKind != SePlayKind_Continuous)
        return CSeBranchNode::CreatePlaybackInstance(sound, source, params, priority, nodeLimiter, busLimiter);
    return SeNew<CSeContinuousPlaybackInstance>(
        g_DefaultPoolId, sound, source, params, priority, nodeLimiter, busLimiter);
}

SERESULT CSeRandomSequenceContainer::PlayChildAt(SeUInt16 position, bool continuous, SeNodePlayParams& params)
{
    CSeHierarchyNode* child = FindChild(m_playlist.ID(position));
    if (!child)
        return SE_Fail;
    params.history.Push(position, continuous);
    const SERESULT result = child->Play(params);
    child->Release();
    return result;
}

SERESULT CSeRandomSequenceContainer::PlayStep(SeNodePlayParams& params)
{
    SeUInt16 position = 0;
    if (GetNextToPlay(params.gameObj, position))
        return PlayChildAt(position, false, params);
    if (params.playKind == SePlayKind_Plain)
        return SE_Fail;
    // Inside a chain: nothing of this container's, so the chain moves on.
    const SERESULT result = ContinuePlayback(params);
    return result == SE_NotHandled ? SE_Success : result;
}

SERESULT CSeRandomSequenceContainer::PlayContinuous(SeNodePlayParams& params)
{
    SeContinuationParams* const given = params.continuation;
    const bool topLevel = params.playKind == SePlayKind_Plain;
    SeContinuationParams own;
    if (topLevel)
    {
        params.playKind = SePlayKind_Continuous;
        params.instigator = this;
    }
    if (!params.continuation)
        params.continuation = &own;
    SeContinuationParams& continuation = *params.continuation;
    const bool ownsList = continuation.list == nullptr;
    if (ownsList && !(continuation.list = CSePlayContinuation::Create()))
    {
        params.continuation = given;
        return SE_Fail;
    }

    CSePlayContinuation::Item level;
    level.container = this;
    level.loop.looping = m_loopCount != 1;
    level.loop.infinite = m_loopCount == 0;
    level.loop.remaining = level.loop.looping && !level.loop.infinite ? m_loopCount : 1;
    SERESULT result = SE_Fail;
    if (continuation.list->Append(level))
    {
        AddRef();
        SeUInt16 position = 0;
        SeUniqueID id = 0;
        if (GetNextToPlayContinuous(params.gameObj, continuation.list->Last(), position, id))
        {
            result = PlayChildAt(position, true, params);
        }
        else
        {
            continuation.list->PopLast();
            if (!topLevel)
            {
                result = ContinuePlayback(params);
                if (result == SE_NotHandled)
                    result = SE_Success;
            }
        }
    }
    if (ownsList && continuation.list)
    {
        continuation.list->Release();
        continuation.list = nullptr;
    }
    params.continuation = given;
    return result;
}

bool CSeRandomSequenceContainer::GetNextToPlayContinuous(
    CSeRegisteredObj* gameObj, CSePlayContinuation::Item& level, SeUInt16& position, SeUniqueID& id)
{
    const SeUInt16 length = m_playlist.Length();
    if (length == 0)
        return false;
    if (length == 1)
    {
        if (!level.loop.infinite)
        {
            if (level.loop.remaining < 1)
                return false;
            --level.loop.remaining;
        }
        position = 0;
        id = m_playlist.ID(0);
        return true;
    }
    // Children unloaded since the playlist was read are passed over.
    for (SeUInt16 attempt = 0; attempt < length; ++attempt)
    {
        if (!NextContinuousPosition(gameObj, level, position))
            return false;
        if (IsPlayable(position))
        {
            id = m_playlist.ID(position);
            return true;
        }
    }
    return false;
}

bool CSeRandomSequenceContainer::NextContinuousPosition(
    CSeRegisteredObj* gameObj, CSePlayContinuation::Item& level, SeUInt16& position)
{
    const SeUInt16 length = m_playlist.Length();
    bool ok = true;
    if (!HasContainerFlag(Flag_Sequence))
    {
        if (!level.random)
        {
            level.random = SeNew<CSePlaylistRandomInfo>(g_DefaultPoolId);
            if (!level.random || !level.random->Init(m_playlist, m_avoidRepeat, HasContainerFlag(Flag_Weighted)))
                return false;
        }
        position = level.random->Next(m_playlist, RandomMode(), ok, &level.loop);
        return ok;
    }
    PlayState* state = GetPlayState(gameObj);
    if (!state)
        return false;
    const bool reset = HasContainerFlag(Flag_ResetAtEachPlay);
    const bool restartBackward = HasContainerFlag(Flag_RestartBackward);
    if (!level.sequence)
    {
        level.sequence = SeNew<CSePlaylistSequenceInfo>(g_DefaultPoolId, *state->sequence);
        if (!level.sequence)
            return false;
        if (!reset)
        {
            // The first item of a chain leaves the object's place alone, so that a chain stopped
            // on it starts there again.
            position = level.sequence->Next(length, restartBackward, ok, &level.loop);
            return ok;
        }
        state->sequence->lastPosition = -1;
    }
    position = level.sequence->Next(length, restartBackward, ok, &level.loop);
    if (!reset)
    {
        // The object's place stays one before the item chosen last: the next chain starts on it.
        state->sequence->forward = level.sequence->forward;
        state->sequence->lastPosition = static_cast<SeInt16>(
            level.sequence->forward ? level.sequence->lastPosition - 1 : level.sequence->lastPosition + 1);
    }
    return ok;
}

SeReal32 CSeRandomSequenceContainer::GetTransitionTime(CSeRegisteredObj* gameObj) const
{
    SeReal32 time = m_transitionTime + m_transitionMin;
    if (m_transitionMin != m_transitionMax)
        time += static_cast<SeReal32>(Rand()) / 32767.0f * (m_transitionMax - m_transitionMin);
    if (IsRtpcBound(TransitionTimeParameter))
        time += 1000.0f * RtpcValue(TransitionTimeParameter, gameObj);
    return time > 0.0f ? time : 0.0f;
}
} // namespace SE
