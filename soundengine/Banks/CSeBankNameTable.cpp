#include "Banks/CSeBankNameTable.h"

#include "Memory/SeNew.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace SE
{
CSeBankNameTable::Entry* CSeBankNameTable::FindLocked(SeBankID bankId) const
{
    for (Entry* entry = m_buckets[bankId % Buckets]; entry; entry = entry->next)
        if (entry->bankId == bankId)
            return entry;
    return nullptr;
}

const char* CSeBankNameTable::Register(SeBankID bankId, const char* name, uint32_t length)
{
    std::lock_guard guard(m_lock);
    if (Entry* entry = FindLocked(bankId))
        return entry->name;
    static constexpr char Extension[] = ".bnk";
    size_t bytes = offsetof(Entry, name) + length + sizeof(Extension);
    auto* entry =
        static_cast<Entry*>(MemoryMgr::Malign(g_DefaultPoolId, static_cast<uint32_t>(bytes), SE_OBJECT_ALIGN));
    if (!entry)
        return nullptr;
    entry->bankId = bankId;
    std::memcpy(entry->name, name, length);
    std::memcpy(entry->name + length, Extension, sizeof(Extension));
    entry->next = m_buckets[bankId % Buckets];
    m_buckets[bankId % Buckets] = entry;
    return entry->name;
}

const char* CSeBankNameTable::Find(SeBankID bankId)
{
    std::lock_guard guard(m_lock);
    Entry* entry = FindLocked(bankId);
    return entry ? entry->name : nullptr;
}

void CSeBankNameTable::Term()
{
    std::lock_guard guard(m_lock);
    for (Entry*& head : m_buckets)
    {
        while (head)
        {
            Entry* next = head->next;
            MemoryMgr::Free(g_DefaultPoolId, head);
            head = next;
        }
    }
}
} // namespace SE
