#include "Hierarchy/Nodes/CSeBranchNode.h"

#include "Base/CSeBankView.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
// Index of the first child whose id is not below id.
SeUInt32 LowerBound(const CSeArray<CSeHierarchyNode*, 4>& children, SeUniqueID id)
{
    SeUInt32 low = 0, high = children.Length();
    while (low < high)
    {
        const SeUInt32 middle = (low + high) / 2;
        if (children[middle]->ID() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
} // namespace

CSeBranchNode::~CSeBranchNode()
{
    m_children.Term();
}

SERESULT CSeBranchNode::ValidateChild(const CSeHierarchyNode* child) const
{
    if (m_children.Length() >= 0xFFFF)
        return SE_MaxReached;
    switch (child->GetNodeKind())
    {
    case SeNodeKind_RandomSequence:
    case SeNodeKind_Sound:
    case SeNodeKind_Switch:
    case SeNodeKind_Layer:
    case SeNodeKind_MotionNode:
        break;
    default:
        return SE_NotImplemented;
    }
    if (child->Parent())
        return child->Parent() == this ? SE_AlreadyChild : SE_ChildAlreadyHasAParent;
    if (child == this)
        return SE_CannotAddItselfAsAChild;
    return SE_Success;
}

SERESULT CSeBranchNode::AttachChild(CSeHierarchyNode* child)
{
    SERESULT result = ValidateChild(child);
    // Bank data could make a node its own ancestor: the walks up the tree would never end.
    if (result == SE_Success && HasAncestor(child))
        result = SE_CannotAddItselfAsAChild;
    if (result == SE_Success)
    {
        if (m_children.Insert(LowerBound(m_children, child->ID()), child))
        {
            child->SetParent(this);
            AddRef();
        }
        else
        {
            result = SE_Fail;
        }
    }
    child->Release();
    return result;
}

void CSeBranchNode::DetachChild(CSeHierarchyNode* child)
{
    if (child->Parent() != this)
        return;
    child->SetParent(nullptr);
    const SeUInt32 at = LowerBound(m_children, child->ID());
    if (at < m_children.Length() && m_children[at] == child)
        m_children.Erase(at);
    Release();
}

SERESULT CSeBranchNode::ReadChildrenFromBank(CSeBankView& view)
{
    SeUInt32 count;
    if (!view.U32(count) || !view.Has(4ull * count))
        return SE_Fail;
    if (count != 0 && !m_children.Reserve(m_children.Length() + count))
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUInt32 id = 0;
        view.U32(id);
        const SERESULT result = AttachChildById(id, false);
        if (result != SE_Success)
            return result;
    }
    return SE_Success;
}

// Forwarding --------------------------------------------------------------------------------------

SERESULT CSeBranchNode::ApplyAction(SeNodeActionParams& params)
{
    if (!IsActive())
        return SE_Success;
    if (params.forAllObjects)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    SERESULT result = SE_Success;
    for (SeUInt32 i = m_children.Length(); i-- > 0;)
    {
        CSeHierarchyNode* child = m_children[i];
        if (params.throughBusTree && child->ParentBus())
            continue;
        const SERESULT childResult = child->ApplyAction(params);
        if (childResult != SE_Success)
            result = childResult;
        if (i > m_children.Length())
            i = m_children.Length();
    }
    return result;
}

SERESULT CSeBranchNode::ApplyActionExcept(SeNodeActionParams& params)
{
    if (!params.gameObj)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    for (SeUInt32 i = m_children.Length(); i-- > 0;)
    {
        CSeHierarchyNode* child = m_children[i];
        if (child->IsInExceptionList(params.exceptions) || (params.throughBusTree && child->ParentBus()))
            continue;
        child->ApplyActionExcept(params);
        if (i > m_children.Length())
            i = m_children.Length();
    }
    return SE_Success;
}

SERESULT CSeBranchNode::BreakInstances(CSeRegisteredObj* gameObj, bool flag, SePlayingID playingId)
{
    for (CSeHierarchyNode* child : m_children)
    {
        const SERESULT result = child->BreakInstances(gameObj, flag, playingId);
        if (result != SE_Success)
            return result;
    }
    return SE_Success;
}

void CSeBranchNode::NotifyParamChanged(SeParamChange& change)
{
    for (CSeHierarchyNode* child : m_children)
    {
        if (!child->IsActive() || child->OverridesProperty(change.parameterId)
            || (change.throughBusTree && child->ParentBus()))
            continue;
        child->NotifyParamChanged(change);
    }
}

void CSeBranchNode::PropagateParamChanged(SeParamChange& change)
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive() && !child->HasFlag(Flag_PriorityOverridesParent))
            child->PropagateParamChanged(change);
}

void CSeBranchNode::NotifyMute(SeReal32 ratio, CSeRegisteredObj* gameObj, const void* key, bool precedence)
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive())
            child->NotifyMute(ratio, gameObj, key, precedence);
}

void CSeBranchNode::NotifyMuteAll(SeReal32 ratio, const void* key)
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive())
            child->NotifyMuteAll(ratio, key);
}

void CSeBranchNode::NotifyEffectBypass(
    SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive() && !child->HasFlag(Flag_EffectsOverrideParent))
            child->NotifyEffectBypass(bits, mask, gameObj, exceptions);
}

void CSeBranchNode::NotifyEffectChanged(SeUInt32 slot)
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive())
            child->NotifyEffectChanged(slot);
}

void CSeBranchNode::ForEachPlaybackInstance(InstanceFunction function, CSeRegisteredObj* gameObj, void* context)
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive())
            child->ForEachPlaybackInstance(function, gameObj, context);
}

void CSeBranchNode::RequestParameterRecompute()
{
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive())
            child->RequestParameterRecompute();
}

// Actor-mixer -------------------------------------------------------------------------------------

CSeActorMixerNode* CSeActorMixerNode::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeActorMixerNode>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

SERESULT CSeActorMixerNode::ValidateChild(const CSeHierarchyNode* child) const
{
    if (child->Parent())
        return child->Parent() == this ? SE_AlreadyChild : SE_ChildAlreadyHasAParent;
    if (child == this)
        return SE_CannotAddItselfAsAChild;
    return SE_Success;
}

SERESULT CSeActorMixerNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id;
    SERESULT result = view.U32(id) ? ReadBaseParams(view, false, feedback) : SE_Fail;
    if (result == SE_Success)
        result = ReadChildrenFromBank(view);
    return view.Overrun() ? SE_InvalidFile : result;
}
SERESULT CSeBranchNode::PrepareMedia()
{
    return PrepareMediaInOrder(m_children);
}

void CSeBranchNode::UnprepareMedia()
{
    for (CSeHierarchyNode* child : m_children)
        child->UnprepareMedia();
}
} // namespace SE
