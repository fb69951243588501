#include "Hierarchy/Containers/CSeMultiPlayContainer.h"

#include "Hierarchy/Playback/CSePlayContinuation.h"
#include "Objects/CSePathMgr.h"

#include <functional>

namespace SE
{
CSeMultiPlayContainer::~CSeMultiPlayContainer()
{
    while (!m_registrations.IsEmpty())
    {
        CSePlayContinuation* list = m_registrations[m_registrations.Length() - 1].list;
        m_registrations.Erase(m_registrations.Length() - 1);
        list->Release();
    }
    m_registrations.Term();
}

SeUInt32 CSeMultiPlayContainer::Find(const CSePlayContinuation* list, bool& found) const
{
    SeUInt32 low = 0, high = m_registrations.Length();
    while (low < high)
    {
        const SeUInt32 middle = (low + high) / 2;
        if (std::less<const void*>()(m_registrations[middle].list, list))
            low = middle + 1;
        else
            high = middle;
    }
    found = low < m_registrations.Length() && m_registrations[low].list == list;
    return low;
}

SeUInt32 CSeMultiPlayContainer::RegistrationCount(const CSePlayContinuation* list) const
{
    bool found;
    const SeUInt32 index = Find(list, found);
    return found ? m_registrations[index].count : 0;
}

SERESULT CSeMultiPlayContainer::Register(CSePlayContinuation* list)
{
    bool found;
    const SeUInt32 index = Find(list, found);
    if (!found && !m_registrations.Insert(index, Registration{list, 0}))
        return SE_InsufficientMemory;
    Registration& registration = m_registrations[index];
    if (registration.count++ == 0)
        list->AddRef();
    return SE_Success;
}

bool CSeMultiPlayContainer::DropRegistration(const CSePlayContinuation* list)
{
    bool found;
    const SeUInt32 index = Find(list, found);
    if (!found)
        return false;
    if (m_registrations[index].count >= 2)
    {
        --m_registrations[index].count;
        return false;
    }
    // Out of the array before the caller's release, which may free lists that come back here.
    m_registrations.Erase(index);
    return true;
}

void CSeMultiPlayContainer::Unregister(CSePlayContinuation* list)
{
    if (DropRegistration(list))
        list->Release();
}

void CSeMultiPlayContainer::TakeBack(CSePlayContinuation* list, CSePlayContinuation*& out)
{
    if (!DropRegistration(list))
        return;
    if (!IsContinuousMultiPlay())
    {
        list->AddRef();
        if (out)
            out->Release();
        out = list;
    }
    list->Release();
}

SERESULT CSeMultiPlayContainer::BeginPlay(const SeNodePlayParams& params, CSePlayContinuation*& holder)
{
    holder = nullptr;
    if (params.playKind == SePlayKind_Plain || !params.continuation || !params.continuation->list)
        return SE_Success;
    holder = params.continuation->list;
    holder->AddRef();
    return Register(holder);
}

SERESULT CSeMultiPlayContainer::SetUpChild(CSePlayContinuation* childList, CSePlayContinuation* holder)
{
    // Several children of one continuous play need the chain's list to return to.
    if (!holder)
        return SE_InsufficientMemory;
    CSePlayContinuation::Item item;
    item.multiPlay = this;
    item.parent = holder;
    if (!holder->IsEmpty())
        item.loop = holder->First().loop;
    if (Register(holder) != SE_Success)
        return SE_InsufficientMemory;
    AddRef();
    if (!childList->Append(item))
    {
        Unregister(holder);
        Release();
        return SE_InsufficientMemory;
    }
    return SE_Success;
}

SERESULT CSeMultiPlayContainer::PlayChild(
    CSeHierarchyNode* child, const SeNodePlayParams& params, CSePlayContinuation* holder, SeUInt32 childCount)
{
    SeNodePlayParams copy = params;
    if (params.playKind == SePlayKind_Plain || !params.continuation)
        return child->Play(copy);
    SeContinuationParams local = *params.continuation;
    local.list = nullptr;
    const CSePendingPathUser pathUser(local.path.path);
    copy.continuation = &local;
    if (childCount == 1)
    {
        if (holder)
            TakeBack(holder, local.list);
    }
    else
    {
        local.list = CSePlayContinuation::Create();
        if (!local.list)
            return SE_InsufficientMemory;
        const SERESULT result = SetUpChild(local.list, holder);
        if (result != SE_Success)
        {
            local.list->Release();
            return result;
        }
    }
    const SERESULT result = child->Play(copy);
    // A lone child that did not play gives the chain back, so that it can move on without it.
    if (result != SE_Success && childCount == 1 && holder && local.list == holder)
        Register(holder);
    if (local.list)
        local.list->Release();
    return result;
}

SERESULT CSeMultiPlayContainer::ContinueWithoutChild(SeNodePlayParams& params)
{
    SeContinuationParams local = *params.continuation;
    local.list = nullptr;
    const CSePendingPathUser pathUser(local.path.path);
    TakeBack(params.continuation->list, local.list);
    if (!local.list)
        return SE_Fail;
    SeNodePlayParams copy = params;
    copy.continuation = &local;
    const SERESULT result = ContinuePlayback(copy);
    if (local.list)
        local.list->Release();
    return result == SE_NotHandled ? SE_Success : result;
}

SERESULT CSeMultiPlayContainer::EndPlay(
    SeNodePlayParams& params, CSePlayContinuation* holder, bool anyPlayed, SERESULT result)
{
    if (holder)
    {
        if (!anyPlayed)
            result = ContinueWithoutChild(params);
        else
            Unregister(holder);
        holder->Release();
    }
    return result;
}
} // namespace SE
