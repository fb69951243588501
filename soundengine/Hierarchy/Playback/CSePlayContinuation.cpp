#include "Hierarchy/Playback/CSePlayContinuation.h"

#include "Hierarchy/Containers/CSeMultiPlayContainer.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Playback/SePlaylistPositionHistory.h"
#include "Memory/SeNew.h"

namespace SE
{
CSePlayContinuation* CSePlayContinuation::Create()
{
    return SeNew<CSePlayContinuation>(g_DefaultPoolId);
}

SeUInt32 CSePlayContinuation::NewContinuationID()
{
    static SeUInt32 s_ids = 0;
    if (++s_ids == 0)
        ++s_ids;
    return s_ids;
}

CSePlayContinuation::~CSePlayContinuation()
{
    while (!m_items.IsEmpty())
        PopLast();
    m_items.Term();
}

void CSePlayContinuation::Release()
{
    if (--m_refCount > 0)
        return;
    SeDelete(g_DefaultPoolId, this);
}

bool CSePlayContinuation::Append(const Item& item)
{
    return m_items.AddLast(item) != nullptr;
}

void CSePlayContinuation::ReleaseItem(Item& item)
{
    // A child's list that ends without continuing gives its registration back, so that the
    // siblings can still hand the parent list on.
    if (item.multiPlay && item.parent)
        item.multiPlay->Unregister(item.parent);
    if (item.multiPlay)
        item.multiPlay->Release();
    if (item.container)
        item.container->Release();
    SeDelete(g_DefaultPoolId, item.sequence);
    SeDelete(g_DefaultPoolId, item.random);
    item = Item{};
}

CSePlayContinuation::Walk CSePlayContinuation::Next(CSePlayContinuation*& list, SePlaylistPositionHistory& history,
    CSeRegisteredObj* gameObj, NextItem& next, const CSeHierarchyNode* breakNode)
{
    history.LowerToContinuous();
    while (list && !list->IsEmpty())
    {
        Item& item = list->Last();
        if (item.multiPlay)
        {
            CSePlayContinuation* parent = nullptr;
            item.multiPlay->TakeBack(item.parent, parent);
            item.parent = nullptr;
            list->PopLast();
            list->Release();
            list = parent;
            if (!parent)
                return Walk_Elsewhere;
            continue;
        }
        const bool broken = breakNode && item.container->HasAncestor(breakNode);
        if (!broken && item.container->GetNextToPlayContinuous(gameObj, item, next.position, next.id))
        {
            next.container = item.container;
            history.Replace(next.position);
            return Walk_Found;
        }
        history.PopContinuous();
        list->PopLast();
    }
    if (list)
        list->Release();
    list = nullptr;
    return Walk_End;
}

void CSePlayContinuation::PopLast()
{
    ReleaseItem(Last());
    m_items.Erase(m_items.Length() - 1);
}
} // namespace SE
