#include "Events/CSeBehavioralExtensions.h"

#include "Memory/SeMemoryMgr.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 Growth = 4;
} // namespace

SeBehavioralExtension* CSeBehavioralExtensions::s_items = nullptr;
SeUInt32 CSeBehavioralExtensions::s_count = 0;
SeUInt32 CSeBehavioralExtensions::s_capacity = 0;

SERESULT CSeBehavioralExtensions::Add(SeBehavioralExtension extension)
{
    if (s_count == s_capacity)
    {
        if (MemoryMgr::CheckPoolId(g_DefaultPoolId) != SE_Success)
            return SE_InsufficientMemory;
        const SeUInt32 capacity = s_capacity + Growth;
        auto* items = static_cast<SeBehavioralExtension*>(MemoryMgr::Malign(
            g_DefaultPoolId, capacity * sizeof(SeBehavioralExtension), alignof(SeBehavioralExtension)));
        if (!items)
            return SE_InsufficientMemory;
        if (s_items)
        {
            std::memcpy(items, s_items, s_count * sizeof(SeBehavioralExtension));
            MemoryMgr::Free(g_DefaultPoolId, s_items);
        }
        s_items = items;
        s_capacity = capacity;
    }
    s_items[s_count++] = extension;
    return SE_Success;
}

SERESULT CSeBehavioralExtensions::Remove(SeBehavioralExtension extension)
{
    for (SeUInt32 i = 0; i < s_count; ++i)
    {
        if (s_items[i] == extension)
        {
            std::memmove(s_items + i, s_items + i + 1, (s_count - i - 1) * sizeof(SeBehavioralExtension));
            --s_count;
            return SE_Success;
        }
    }
    return SE_Fail;
}

void CSeBehavioralExtensions::CallAll(bool lastCall)
{
    // An extension may remove itself while it runs.
    for (SeUInt32 i = s_count; i-- > 0;)
    {
        if (i < s_count)
            s_items[i](lastCall);
    }
}

void CSeBehavioralExtensions::Term()
{
    CallAll(true);
    if (s_items)
        MemoryMgr::Free(g_DefaultPoolId, s_items);
    s_items = nullptr;
    s_count = 0;
    s_capacity = 0;
}
} // namespace SE
