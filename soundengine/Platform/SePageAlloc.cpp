#include "Platform/SePageAlloc.h"

#include <sys/mman.h>

namespace SE
{
void* PageAlloc(size_t size)
{
    if (size == 0)
        return nullptr;
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
}

void PageFree(void* address, size_t size)
{
    if (address && size)
        munmap(address, size);
}
} // namespace SE
