#pragma once

#include "Base/SeTypes.h"
#include "Memory/SeNew.h"

#include <utility>

namespace SE
{
// A singly linked list whose items come first from one block allocated at start-up, then one by
// one from the default pool without bound. Items keep their insertion order.
template <class T>
class CSePooledList
{
public:
    struct Item
    {
        Item* pNext;
        T value;
    };

    CSePooledList() = default;
    ~CSePooledList() { Term(); }
    CSePooledList(const CSePooledList&) = delete;
    CSePooledList& operator=(const CSePooledList&) = delete;

    // Allocates the block of preallocated items; false when memory runs out (the list still works
    // from the pool).
    bool Init(SeUInt32 preallocated)
    {
        if (preallocated == 0)
            return true;
        m_block = static_cast<Item*>(MemoryMgr::Malign(g_DefaultPoolId, preallocated * sizeof(Item), SE_OBJECT_ALIGN));
        if (!m_block)
            return false;
        m_blockCount = preallocated;
        for (SeUInt32 i = 0; i < preallocated; ++i)
        {
            m_block[i].pNext = m_free;
            m_free = m_block + i;
        }
        return true;
    }

    // Frees every item and the block.
    void Term()
    {
        RemoveAll();
        if (m_block)
            MemoryMgr::Free(g_DefaultPoolId, m_block);
        m_block = nullptr;
        m_blockCount = 0;
        m_free = nullptr;
    }

    Item* First() const { return m_first; }
    bool IsEmpty() const { return m_first == nullptr; }

    // The new last item, or null when no item can be had.
    template <class... TArgs>
    T* AddLast(TArgs&&... args)
    {
        Item* item = NewItem();
        if (!item)
            return nullptr;
        new (&item->value) T{std::forward<TArgs>(args)...};
        item->pNext = nullptr;
        if (m_last)
            m_last->pNext = item;
        else
            m_first = item;
        m_last = item;
        return &item->value;
    }

    // Unlinks and frees item, whose predecessor is previous (null for the first).
    void Remove(Item* previous, Item* item)
    {
        if (previous)
            previous->pNext = item->pNext;
        else
            m_first = item->pNext;
        if (m_last == item)
            m_last = previous;
        FreeItem(item);
    }

    // Removes the first item whose value matches; false when there is none.
    template <class Predicate>
    bool RemoveFirst(Predicate matches)
    {
        Item* previous = nullptr;
        for (Item* item = m_first; item; previous = item, item = item->pNext)
        {
            if (matches(item->value))
            {
                Remove(previous, item);
                return true;
            }
        }
        return false;
    }

    // Removes every item whose value matches; the number removed.
    template <class Predicate>
    SeUInt32 RemoveAll(Predicate matches)
    {
        SeUInt32 removed = 0;
        Item* previous = nullptr;
        Item* item = m_first;
        while (item)
        {
            Item* next = item->pNext;
            if (matches(item->value))
            {
                Remove(previous, item);
                ++removed;
            }
            else
            {
                previous = item;
            }
            item = next;
        }
        return removed;
    }

    void RemoveAll()
    {
        while (m_first)
            Remove(nullptr, m_first);
    }

    template <class Predicate>
    T* Find(Predicate matches) const
    {
        for (Item* item = m_first; item; item = item->pNext)
        {
            if (matches(item->value))
                return &item->value;
        }
        return nullptr;
    }

private:
    Item* NewItem()
    {
        if (m_free)
        {
            Item* item = m_free;
            m_free = item->pNext;
            return item;
        }
        return static_cast<Item*>(MemoryMgr::Malign(g_DefaultPoolId, sizeof(Item), SE_OBJECT_ALIGN));
    }

    void FreeItem(Item* item)
    {
        item->value.~T();
        if (item >= m_block && item < m_block + m_blockCount)
        {
            item->pNext = m_free;
            m_free = item;
        }
        else
        {
            MemoryMgr::Free(g_DefaultPoolId, item);
        }
    }

    Item* m_first = nullptr;
    Item* m_last = nullptr;
    Item* m_free = nullptr;
    Item* m_block = nullptr;
    SeUInt32 m_blockCount = 0;
};
} // namespace SE
