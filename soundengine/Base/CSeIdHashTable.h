#pragma once

#include "Base/SeTypes.h"
#include "Memory/SeNew.h"

#include <utility>

namespace SE
{
// A fixed table of buckets keyed by a 32-bit key modulo the bucket count; each entry is one
// default-pool block chained in its bucket, newest first. Composite keys store their sum as the
// key and tell their entries apart with a predicate.
template <class TValue, SeUInt32 TBuckets = 193>
class CSeIdHashTable
{
public:
    struct Entry
    {
        Entry* pNext;
        SeUInt32 key;
        TValue value;
    };

    CSeIdHashTable() = default;
    ~CSeIdHashTable() { RemoveAll(); }
    CSeIdHashTable(const CSeIdHashTable&) = delete;
    CSeIdHashTable& operator=(const CSeIdHashTable&) = delete;

    SeUInt32 Count() const { return m_count; }

    TValue* Find(SeUInt32 key)
    {
        return FindIf(key, [](const TValue&) { return true; });
    }

    template <class Predicate>
    TValue* FindIf(SeUInt32 key, Predicate matches)
    {
        for (Entry* entry = m_buckets[key % TBuckets]; entry; entry = entry->pNext)
        {
            if (entry->key == key && matches(entry->value))
                return &entry->value;
        }
        return nullptr;
    }

    // A new entry at the head of its bucket (keys are not checked for duplicates); null when
    // memory runs out.
    template <class... TArgs>
    TValue* Insert(SeUInt32 key, TArgs&&... args)
    {
        Entry* entry = static_cast<Entry*>(MemoryMgr::Malign(g_DefaultPoolId, sizeof(Entry), SE_OBJECT_ALIGN));
        if (!entry)
            return nullptr;
        new (&entry->value) TValue{std::forward<TArgs>(args)...};
        entry->key = key;
        Entry*& head = m_buckets[key % TBuckets];
        entry->pNext = head;
        head = entry;
        ++m_count;
        return &entry->value;
    }

    bool Remove(SeUInt32 key)
    {
        return RemoveIf(key, [](const TValue&) { return true; });
    }

    // Removes the first entry of the key whose value matches.
    template <class Predicate>
    bool RemoveIf(SeUInt32 key, Predicate matches)
    {
        Entry** link = &m_buckets[key % TBuckets];
        for (Entry* entry = *link; entry; link = &entry->pNext, entry = *link)
        {
            if (entry->key == key && matches(entry->value))
            {
                *link = entry->pNext;
                Free(entry);
                return true;
            }
        }
        return false;
    }

    // Removes every entry, of any key, whose value matches.
    template <class Predicate>
    void RemoveAllIf(Predicate matches)
    {
        for (SeUInt32 bucket = 0; bucket < TBuckets; ++bucket)
        {
            Entry** link = &m_buckets[bucket];
            while (Entry* entry = *link)
            {
                if (matches(entry->value))
                {
                    *link = entry->pNext;
                    Free(entry);
                }
                else
                {
                    link = &entry->pNext;
                }
            }
        }
    }

    // Calls visit(value) for every entry; visit must not change the table.
    template <class Visit>
    void ForEach(Visit visit)
    {
        for (SeUInt32 bucket = 0; bucket < TBuckets; ++bucket)
        {
            for (Entry* entry = m_buckets[bucket]; entry; entry = entry->pNext)
                visit(entry->value);
        }
    }
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (SeUInt32 bucket = 0; bucket < TBuckets; ++bucket)
        {
            for (const Entry* entry = m_buckets[bucket]; entry; entry = entry->pNext)
                visit(entry->value);
        }
    }

    void RemoveAll()
    {
        RemoveAllIf([](const TValue&) { return true; });
    }

private:
    void Free(Entry* entry)
    {
        entry->value.~TValue();
        MemoryMgr::Free(g_DefaultPoolId, entry);
        --m_count;
    }

    Entry* m_buckets[TBuckets] = {};
    SeUInt32 m_count = 0;
};
} // namespace SE
