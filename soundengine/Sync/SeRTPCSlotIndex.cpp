#include "Sync/SeRTPCSlotIndex.h"

#include "Memory/SeMemoryMgr.h"

#include <bit>
#include <cstring>

namespace SE
{
void SeRTPCSlotIndex::Clear()
{
    if (m_table)
        MemoryMgr::Free(g_DefaultPoolId, m_table);
    m_table = nullptr;
    m_mask = 0;
    m_shift = 64;
}

bool SeRTPCSlotIndex::Rebuild(const SeRTPCValueSlot* slots, SeUInt32 count)
{
    Clear();
    // At most half full, so that a probe seldom walks past a second entry.
    const SeUInt32 entries = std::bit_ceil(2 * count);
    void* memory = MemoryMgr::Malloc(g_DefaultPoolId, static_cast<size_t>(entries) * sizeof(SeUInt32));
    if (!memory)
        return false;
    m_table = static_cast<SeUInt32*>(memory);
    std::memset(m_table, 0, static_cast<size_t>(entries) * sizeof(SeUInt32));
    m_mask = entries - 1;
    m_shift = 64 - static_cast<SeUInt32>(std::countr_zero(entries));
    for (SeUInt32 i = 0; i < count; ++i)
        Place(slots[i].gameObj, i + 1);
    return true;
}

void SeRTPCSlotIndex::Place(const CSeRegisteredObj* gameObj, SeUInt32 stored)
{
    SeUInt32 at = Hash(gameObj);
    while (m_table[at] != 0)
        at = (at + 1) & m_mask;
    m_table[at] = stored;
}

void SeRTPCSlotIndex::Inserted(const SeRTPCValueSlot* slots, SeUInt32 count, SeUInt32 at)
{
    if (!m_table || 2 * count > m_mask + 1)
    {
        // Made (or grown) from the slots themselves; without memory for it the search answers.
        if (count >= MinSlots || m_table)
            Rebuild(slots, count);
        return;
    }
    // The slots from `at` on moved up one place.
    for (SeUInt32 i = 0; i <= m_mask; ++i)
        m_table[i] += m_table[i] > at ? 1 : 0;
    Place(slots[at].gameObj, at + 1);
}

void SeRTPCSlotIndex::Erased(const SeRTPCValueSlot* slots, SeUInt32 count, SeUInt32 at)
{
    if (!m_table)
        return;
    if (count < MinSlots / 2)
    {
        Clear();
        return;
    }
    // The erased slot's entry empties, and the slots after it moved down one place.
    SeUInt32 hole = NotFound;
    for (SeUInt32 i = 0; i <= m_mask; ++i)
    {
        const SeUInt32 stored = m_table[i];
        if (stored == at + 1)
            hole = i;
        m_table[i] = stored - (stored > at + 1 ? 1 : 0);
    }
    if (hole == NotFound)
        return;
    m_table[hole] = 0;
    // Entries after the hole that probed past it move back into it, so that no search stops
    // short of them.
    for (SeUInt32 next = (hole + 1) & m_mask; m_table[next] != 0; next = (next + 1) & m_mask)
    {
        const SeUInt32 home = Hash(slots[m_table[next] - 1].gameObj);
        // The entry may fill the hole unless its home lies cyclically in (hole, next].
        const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeAfterHole)
            continue;
        m_table[hole] = m_table[next];
        m_table[next] = 0;
        hole = next;
    }
}
} // namespace SE
