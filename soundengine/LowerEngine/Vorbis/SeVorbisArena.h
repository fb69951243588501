#pragma once

// A bump allocator over the setup memory block: every allocation rounded up to 4 bytes (16 for
// float vectors), null when it does not fit.

#include "Base/SeTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace SE
{
class SeVorbisArena
{
public:
    SeVorbisArena(void* memory, SeUInt32 size) : m_memory(static_cast<SeUInt8*>(memory)), m_size(size) {}

    void* Allocate(size_t bytes, size_t alignment = 4)
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_memory);
        size_t at = (base + m_used + alignment - 1) / alignment * alignment - base;
        bytes = (bytes + 3) & ~size_t{3};
        if (at > m_size || bytes > m_size - at)
            return nullptr;
        m_used = at + bytes;
        void* block = m_memory + at;
        std::memset(block, 0, bytes);
        return block;
    }

    template <class T>
    T* AllocateArray(size_t count)
    {
        return static_cast<T*>(Allocate(sizeof(T) * count, alignof(T) > 4 ? alignof(T) : 4));
    }

    SeUInt32 Used() const { return static_cast<SeUInt32>(m_used); }

private:
    SeUInt8* m_memory;
    size_t m_size;
    size_t m_used = 0;
};
} // namespace SE
