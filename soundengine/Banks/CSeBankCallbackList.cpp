#include "Banks/CSeBankCallbackList.h"

#include "Memory/SeNew.h"

#include <mutex>

namespace SE
{
namespace
{
// Bank callbacks running on this thread (nested when a callback makes a Release that calls back).
thread_local uint32_t t_runningHere = 0;
}

CSeBankCallbackList::~CSeBankCallbackList()
{
    Term();
}

void CSeBankCallbackList::Term()
{
    std::lock_guard guard(m_lock);
    if (m_entries)
        MemoryMgr::Free(g_DefaultPoolId, m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}

CSeBankCallbackList::Entry* CSeBankCallbackList::FindLocked(void* cookie)
{
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_entries[i].cookie == cookie)
            return &m_entries[i];
    return nullptr;
}

void CSeBankCallbackList::RemoveLocked(Entry* entry)
{
    *entry = m_entries[--m_count];
    // Nothing due any more: give the array back, so that an idle engine holds no cookie memory.
    if (m_count == 0)
    {
        MemoryMgr::Free(g_DefaultPoolId, m_entries);
        m_entries = nullptr;
        m_capacity = 0;
    }
}

SERESULT CSeBankCallbackList::Register(void* cookie)
{
    std::lock_guard guard(m_lock);
    if (Entry* entry = FindLocked(cookie))
    {
        ++entry->pending;
        return SE_Success;
    }
    if (m_count == m_capacity)
    {
        uint32_t capacity = m_capacity + GrowBy;
        auto* grown =
            static_cast<Entry*>(MemoryMgr::Malign(g_DefaultPoolId, capacity * sizeof(Entry), SE_OBJECT_ALIGN));
        if (!grown)
            return SE_InsufficientMemory;
        for (uint32_t i = 0; i < m_count; ++i)
            grown[i] = m_entries[i];
        if (m_entries)
            MemoryMgr::Free(g_DefaultPoolId, m_entries);
        m_entries = grown;
        m_capacity = capacity;
    }
    m_entries[m_count++] = {cookie, 1, 0};
    return SE_Success;
}

void CSeBankCallbackList::Unregister(void* cookie)
{
    {
        std::lock_guard guard(m_lock);
        if (Entry* entry = FindLocked(cookie))
        {
            if (entry->pending > 1)
            {
                --entry->pending;
                if (entry->cancelled > entry->pending)
                    entry->cancelled = entry->pending;
            }
            else
            {
                RemoveLocked(entry);
            }
        }
    }
    WaitForOtherCallbacks();
}

void CSeBankCallbackList::DoCallback(
    SeBankCallbackFunc callback, SeBankID bankId, SERESULT result, SeMemPoolId poolId, void* cookie)
{
    if (!callback)
        return;
    bool swallow;
    {
        std::lock_guard guard(m_lock);
        Entry* entry = FindLocked(cookie);
        if (!entry)
            return;
        swallow = entry->cancelled != 0;
        if (entry->pending > 1)
        {
            --entry->pending;
            if (entry->cancelled)
                --entry->cancelled;
        }
        else
        {
            RemoveLocked(entry);
        }
        ++m_running;
    }
    ++t_runningHere;
    if (!swallow)
        callback(bankId, result, poolId, cookie);
    --t_runningHere;
    {
        std::lock_guard guard(m_lock);
        --m_running;
    }
    m_idle.notify_all();
}

void CSeBankCallbackList::Cancel(void* cookie)
{
    {
        std::lock_guard guard(m_lock);
        if (Entry* entry = FindLocked(cookie))
            entry->cancelled = entry->pending;
    }
    WaitForOtherCallbacks();
}

void CSeBankCallbackList::WaitForOtherCallbacks()
{
    std::unique_lock guard(m_lock);
    m_idle.wait(guard, [this] { return m_running <= t_runningHere; });
}
} // namespace SE
