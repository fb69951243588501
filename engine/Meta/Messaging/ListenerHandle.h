#pragma once
// What Object::Listen gives back for a connection: its id in the low 32 bits and its slot in the
// connection table in the next 16; the top 16 bits carry nothing.
#include <cstdint>

namespace Orlavane {

struct ListenerHandle {
    std::uint64_t value = 0;

    static ListenerHandle Make(std::uint32_t id, std::uint16_t slot)
    {
        return ListenerHandle{static_cast<std::uint64_t>(id) | (static_cast<std::uint64_t>(slot) << 32)};
    }
    std::uint32_t Id() const { return static_cast<std::uint32_t>(value); }
    std::uint16_t Slot() const { return static_cast<std::uint16_t>(value >> 32); }
};

}
