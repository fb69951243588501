#include "Meta/Messaging/ConnectionTable.h"

#include "Containers/Allocation.h"

namespace Orlavane {

ConnectionTable& ConnectionTable::Global()
{
    static ConnectionTable table;
    return table;
}

ConnectionTable::~ConnectionTable()
{
    AlignedFree(m_slots);
}

void ConnectionTable::PushFree(Slot* slot)
{
    slot->id = -1;
    slot->pointer = m_freeHead;
    m_freeHead = slot;
}

void ConnectionTable::Grow(std::uint32_t count)
{
    Slot* slots = static_cast<Slot*>(AlignedAlloc(sizeof(Slot) * count));
    for (std::uint32_t i = 0; i < m_count; ++i)
        slots[i] = m_slots[i];
    // The old free slots keep being free, now in the new block.
    m_freeHead = nullptr;
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (slots[i].id == -1)
            PushFree(&slots[i]);
    AlignedFree(m_slots);
    m_slots = slots;
    // Pushed first to last, so the last new slot is handed out next.
    for (std::uint32_t i = m_count; i < count; ++i)
        PushFree(&m_slots[i]);
    m_count = count;
}

ListenerHandle ConnectionTable::Allocate(void* record)
{
    if (!m_freeHead)
        Grow(m_count * 3 / 2 + 15);
    Slot* slot = m_freeHead;
    m_freeHead = static_cast<Slot*>(slot->pointer);
    slot->pointer = record;
    slot->id = static_cast<std::int32_t>(++m_lastId);
    return ListenerHandle::Make(m_lastId, static_cast<std::uint16_t>(slot - m_slots));
}

void ConnectionTable::Release(std::uint16_t slot, const void* record)
{
    if (slot >= m_count || m_slots[slot].id == -1 || m_slots[slot].pointer != record)
        return;
    PushFree(&m_slots[slot]);
}

}
