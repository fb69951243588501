#include "LowerEngine/LEngineState.h"
#include "Memory/SeMemoryMgr.h"

namespace SE
{
namespace LEngine
{
namespace
{
constexpr SeUInt32 ClassBytes = 1024;
constexpr SeUInt32 ClassCount = 24;
constexpr SeUInt32 BuffersPerClass = 2;

struct SizeClass
{
    SeUInt32 count = 0;
    void* buffers[BuffersPerClass] = {};
};

SizeClass g_classes[ClassCount];

SeUInt32 ClassOf(SeUInt32 size)
{
    return ((size < ClassBytes ? ClassBytes : size) - 1) / ClassBytes;
}
} // namespace

void* GetCachedBuffer(SeUInt32 size)
{
    const SeUInt32 sizeClass = ClassOf(size);
    // Larger requests than the classes hold bypass the cache.
    if (sizeClass >= ClassCount)
        return MemoryMgr::Malign(g_LEngineDefaultPoolId, size, 16);
    SizeClass& entry = g_classes[sizeClass];
    if (entry.count > 0)
        return entry.buffers[--entry.count];
    return MemoryMgr::Malign(g_LEngineDefaultPoolId, (sizeClass + 1) * ClassBytes, 16);
}

void ReleaseCachedBuffer(SeUInt32 size, void* buffer)
{
    if (!buffer)
        return;
    const SeUInt32 sizeClass = ClassOf(size);
    if (sizeClass < ClassCount && g_classes[sizeClass].count < BuffersPerClass)
    {
        SizeClass& entry = g_classes[sizeClass];
        entry.buffers[entry.count++] = buffer;
        return;
    }
    MemoryMgr::Falign(g_LEngineDefaultPoolId, buffer);
}

void FreeCachedBuffers()
{
    for (SizeClass& entry : g_classes)
    {
        while (entry.count > 0)
            MemoryMgr::Falign(g_LEngineDefaultPoolId, entry.buffers[--entry.count]);
    }
}
} // namespace LEngine
} // namespace SE
