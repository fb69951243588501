#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"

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
    m_states.RemoveIf(ObjectKey(gameObj), [gameObj](PlayState& state) {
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
    if (!view.U16(m_loopCount) || !view.F32(m_transitionTime) || !view.F32(m_transitionMin) ||
        !view.F32(m_transitionMax) || !view.U16(m_avoidRepeat) || !view.U8(m_transitionMode) || !view.U8(m_randomMode) ||
        !view.U8(playMode) || !view.U8(unused) || !view.U8(reset) || !view.U8(backward) || !view.U8(continuous) ||
        !view.U8(global))
        return SE_Fail;
    m_transitionMode &= 0xF;
    m_randomMode &= 0x3;
    m_flags = static_cast<SeUInt8>((playMode == 1 ? Flag_Sequence : 0) | (reset ? Flag_ResetAtEachPlay : 0) |
                                   (backward ? Flag_RestartBackward : 0) | (continuous ? Flag_Continuous : 0) |
                                   (global ? Flag_Global : 0));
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
    SeUInt16 position = 0;
    if (!GetNextToPlay(params.gameObj, position))
        return SE_Fail;
    CSeHierarchyNode* child = FindChild(m_playlist.ID(position));
    if (!child)
        return SE_Fail;
    const SERESULT result = child->Play(params);
    child->Release();
    return result;
}
} // namespace SE
