#pragma once

#include <cstddef>

namespace SE
{
// Committed, read-write pages straight from the system; null when none can be had.
void* PageAlloc(size_t size);

// Returns pages of PageAlloc; size must be the size that was asked for.
void PageFree(void* address, size_t size);
} // namespace SE
