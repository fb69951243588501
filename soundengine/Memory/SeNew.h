#pragma once

// Objects built in place in a pool and destroyed by their destructor, then freed to the pool.

#include "Memory/SeMemoryMgr.h"

#include <algorithm>
#include <new>
#include <utility>

namespace SE
{
// C++ objects get 16-byte alignment on every pool.
inline constexpr uint32_t SE_OBJECT_ALIGN = 16;

template <class T, class... TArgs>
T* SeNew(SeMemPoolId poolId, TArgs&&... args)
{
    void* memory = MemoryMgr::Malign(poolId, sizeof(T), std::max<uint32_t>(SE_OBJECT_ALIGN, alignof(T)));
    if (!memory)
        return nullptr;
    return new (memory) T(std::forward<TArgs>(args)...);
}

template <class T>
void SeDelete(SeMemPoolId poolId, T* object)
{
    if (!object)
        return;
    object->~T();
    MemoryMgr::Free(poolId, const_cast<void*>(static_cast<const void*>(object)));
}
} // namespace SE
