#include "Hierarchy/Playback/CSePlayContinuation.h"

#include "Hierarchy/Containers/CSeMultiPlayContainer.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Memory/SeNew.h"

namespace SE
{
CSePlayContinuation* CSePlayContinuation::Create()
{
    return SeNew<CSePlayContinuation>(g_DefaultPoolId);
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

void CSePlayContinuation::PopLast()
{
    ReleaseItem(Last());
    m_items.Erase(m_items.Length() - 1);
}
} // namespace SE
