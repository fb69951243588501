#pragma once
// The one table of message connections: each connection gets an id and a slot, which its
// ListenerHandle carries. Free slots form a list through their pointers; a free slot's id is -1.
#include "Meta/Messaging/ListenerHandle.h"

#include <cstdint>

namespace Orlavane {

class ConnectionTable {
public:
    struct Slot {
        std::int32_t id;
        // The connection's record while in use, the next free slot while free.
        void* pointer;
    };

    ConnectionTable() = default;
    ~ConnectionTable();
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // The program's table.
    static ConnectionTable& Global();

    // Stores record in a free slot (growing the table when none is free) under a new id.
    ListenerHandle Allocate(void* record);
    // Frees the slot when it holds record (a slot already free is left alone).
    void Release(std::uint16_t slot, const void* record);

    std::uint32_t Count() const { return m_count; }
    const Slot& At(std::uint16_t slot) const { return m_slots[slot]; }

private:
    void Grow(std::uint32_t count);
    void PushFree(Slot* slot);

    Slot* m_slots = nullptr;
    Slot* m_freeHead = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_lastId = 0;
};

}
