#include "Hierarchy/Containers/CSePlaylist.h"

namespace SE
{
SeUInt64 CSePlaylist::TotalWeight() const
{
    SeUInt64 total = 0;
    for (const Item& item : m_items)
        total += item.weight;
    return total;
}

bool CSePlaylist::Contains(SeUniqueID id) const
{
    for (const Item& item : m_items)
        if (item.id == id)
            return true;
    return false;
}

bool CSePlaylist::Add(SeUniqueID id, SeUInt32 weight)
{
    return m_items.AddLast(Item{id, weight}) != nullptr;
}
} // namespace SE
