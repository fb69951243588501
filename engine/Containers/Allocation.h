#pragma once
// The engine's heap: every block is 16-byte aligned so that vector and matrix members can be
// loaded with aligned instructions. The global operator new and delete (every variant) come
// from here as well.
#include <cstddef>
#include <new>

namespace Orlavane {

constexpr std::size_t AllocationAlignment = 16;

// Thrown when the heap has no block to give; its text is "bad allocation".
class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// A block of at least size bytes, aligned to 16 (or to alignment when that is larger).
void* AlignedAlloc(std::size_t size, std::size_t alignment = AllocationAlignment);
// A block of the default alignment (or null) resized to size bytes, keeping its contents up to the
// smaller size. A large block grows where it lies where the heap can, without a copy, so that an
// array that keeps growing holds only the memory it uses.
void* ResizeBlock(void* block, std::size_t size);
// Frees a block from AlignedAlloc; null is allowed.
void AlignedFree(void* block) noexcept;

}
