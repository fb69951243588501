#include "Containers/Allocation.h"

#include <cstddef>
#include <cstdlib>

namespace Orlavane {

const char* BadAllocation::what() const noexcept
{
    return "bad allocation";
}

namespace {

void* TryAlloc(std::size_t size, std::size_t alignment) noexcept
{
    if (alignment < AllocationAlignment)
        alignment = AllocationAlignment;
    if (size == 0)
        size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment.
    std::size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    if (rounded < size)
        return nullptr;
    // The heap's own blocks are aligned for any fundamental type, which covers the engine's
    // alignment; the aligned way costs the heap more and is kept for larger alignments.
    static_assert(alignof(std::max_align_t) >= AllocationAlignment);
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(rounded);
    return std::aligned_alloc(alignment, rounded);
}

}

void* AlignedAlloc(std::size_t size, std::size_t alignment)
{
    void* block = TryAlloc(size, alignment);
    if (!block)
        throw BadAllocation();
    return block;
}

void* ResizeBlock(void* block, std::size_t size)
{
    // The heap's blocks are aligned for any fundamental type, which is the alignment asked for.
    static_assert(alignof(std::max_align_t) >= AllocationAlignment);
    void* resized = std::realloc(block, size == 0 ? 1 : size);
    if (!resized)
        throw BadAllocation();
    return resized;
}

void AlignedFree(void* block) noexcept
{
    std::free(block);
}

}

// The whole set of global allocation functions, so that no block of the program comes from
// another heap and every delete matches its new.
void* operator new(std::size_t size)
{
    return Orlavane::AlignedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return Orlavane::AlignedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Orlavane::TryAlloc(size, Orlavane::AllocationAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Orlavane::TryAlloc(size, Orlavane::AllocationAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Orlavane::AlignedAlloc(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Orlavane::AlignedAlloc(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Orlavane::TryAlloc(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Orlavane::TryAlloc(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete[](void* block) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Orlavane::AlignedFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Orlavane::AlignedFree(block);
}
