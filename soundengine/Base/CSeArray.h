#pragma once

#include "Base/SeTypes.h"
#include "Memory/SeMemoryMgr.h"

#include <algorithm>
#include <new>
#include <utility>

namespace SE
{
// A growable array in the default pool, grown by a fixed number of entries at a time. Growth
// failures are reported, never thrown: the array is then left as it was.
template <class T, SeUInt32 TGrowBy = 8>
class CSeArray
{
public:
    CSeArray() = default;
    ~CSeArray() { Term(); }
    CSeArray(const CSeArray&) = delete;
    CSeArray& operator=(const CSeArray&) = delete;

    SeUInt32 Length() const { return m_length; }
    SeUInt32 Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }

    T& operator[](SeUInt32 index) { return m_items[index]; }
    const T& operator[](SeUInt32 index) const { return m_items[index]; }
    T* begin() { return m_items; }
    T* end() { return m_items + m_length; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_length; }

    // Room for at least capacity entries; false when memory runs out.
    bool Reserve(SeUInt32 capacity)
    {
        if (capacity <= m_capacity)
            return true;
        void* memory = MemoryMgr::Malign(g_DefaultPoolId, static_cast<size_t>(capacity) * sizeof(T), Alignment());
        if (!memory)
            return false;
        T* items = static_cast<T*>(memory);
        for (SeUInt32 i = 0; i < m_length; ++i)
        {
            new (items + i) T(std::move(m_items[i]));
            m_items[i].~T();
        }
        if (m_items)
            MemoryMgr::Free(g_DefaultPoolId, m_items);
        m_items = items;
        m_capacity = capacity;
        return true;
    }

    // The new last entry, or null when the array cannot grow.
    template <class... TArgs>
    T* AddLast(TArgs&&... args)
    {
        if (m_length == m_capacity && !Reserve(m_capacity + TGrowBy))
            return nullptr;
        T* item = new (m_items + m_length) T(std::forward<TArgs>(args)...);
        ++m_length;
        return item;
    }

    // Inserts before index, moving the later entries up; null when the array cannot grow.
    template <class... TArgs>
    T* Insert(SeUInt32 index, TArgs&&... args)
    {
        if (index >= m_length)
            return AddLast(std::forward<TArgs>(args)...);
        if (m_length == m_capacity && !Reserve(m_capacity + TGrowBy))
            return nullptr;
        new (m_items + m_length) T(std::move(m_items[m_length - 1]));
        for (SeUInt32 i = m_length - 1; i > index; --i)
            m_items[i] = std::move(m_items[i - 1]);
        ++m_length;
        m_items[index] = T(std::forward<TArgs>(args)...);
        return m_items + index;
    }

    // Removes the entry at index keeping the order of the others.
    void Erase(SeUInt32 index)
    {
        for (SeUInt32 i = index; i + 1 < m_length; ++i)
            m_items[i] = std::move(m_items[i + 1]);
        m_items[--m_length].~T();
    }

    // Removes the entry at index; the last entry takes its place.
    void EraseSwap(SeUInt32 index)
    {
        if (index + 1 < m_length)
            m_items[index] = std::move(m_items[m_length - 1]);
        m_items[--m_length].~T();
    }

    // Index of the first entry equal to value, or Length().
    template <class TValue>
    SeUInt32 IndexOf(const TValue& value) const
    {
        SeUInt32 i = 0;
        while (i < m_length && !(m_items[i] == value))
            ++i;
        return i;
    }

    void RemoveAll()
    {
        for (SeUInt32 i = 0; i < m_length; ++i)
            m_items[i].~T();
        m_length = 0;
    }

    void Term()
    {
        RemoveAll();
        if (m_items)
            MemoryMgr::Free(g_DefaultPoolId, m_items);
        m_items = nullptr;
        m_capacity = 0;
    }

private:
    static constexpr SeUInt32 Alignment() { return std::max<SeUInt32>(alignof(T), 8); }

    T* m_items = nullptr;
    SeUInt32 m_length = 0;
    SeUInt32 m_capacity = 0;
};
} // namespace SE
