#include "Events/SeExternalSourceArray.h"

#include "Memory/SeMemoryMgr.h"
#include "Platform/SeTextConv.h"

#include <cstring>
#include <new>

namespace SE
{
namespace
{
// Copy of a zero-terminated wide name, terminator included; null when memory runs out.
SeWChar* CopyName(const SeWChar* name)
{
    const size_t length = WideLength(name);
    auto* copy = static_cast<SeWChar*>(MemoryMgr::Malloc(g_DefaultPoolId, (length + 1) * sizeof(SeWChar)));
    if (copy)
        std::memcpy(copy, name, (length + 1) * sizeof(SeWChar));
    return copy;
}
} // namespace

SeExternalSourceArray* SeExternalSourceArray::Create(SeUInt32 count, const SeExternalSourceInfo* sources)
{
    if (count == 0 || !sources)
        return nullptr;
    static_assert(sizeof(SeExternalSourceArray) % alignof(SeExternalSourceInfo) == 0, "entries follow aligned");
    const size_t size = sizeof(SeExternalSourceArray) + size_t(count) * sizeof(SeExternalSourceInfo);
    void* memory = MemoryMgr::Malign(g_DefaultPoolId, size, alignof(SeExternalSourceInfo));
    if (!memory)
        return nullptr;
    auto* array = new (memory) SeExternalSourceArray;
    array->refCount = 1;
    array->count = 0;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeExternalSourceInfo entry = sources[i];
        if (entry.fileName)
        {
            entry.fileName = CopyName(entry.fileName);
            if (!entry.fileName)
            {
                array->FreeNamesAndSelf();
                return nullptr;
            }
        }
        array->Entries()[i] = entry;
        array->count = i + 1;
    }
    return array;
}

void SeExternalSourceArray::Release()
{
    if (--refCount > 0)
        return;
    FreeNamesAndSelf();
}

void SeExternalSourceArray::FreeNamesAndSelf()
{
    for (SeUInt32 i = 0; i < count; ++i)
        if (Entries()[i].fileName)
            MemoryMgr::Free(g_DefaultPoolId, const_cast<SeWChar*>(Entries()[i].fileName));
    MemoryMgr::Free(g_DefaultPoolId, this);
}
} // namespace SE
