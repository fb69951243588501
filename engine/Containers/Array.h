#pragma once
// A growable array in one engine block; grows by half its capacity plus 10.
#include "Containers/Allocation.h"
#include "Containers/Range.h"
#include "Containers/ReportError.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace Orlavane {

namespace ArrayDetail {

// Stands in for an element after an index was reported out of range, so the caller still gets
// a reference to write to or read from.
template <typename T>
T& Fallback()
{
    static_assert(std::is_default_constructible_v<T>, "out-of-range access needs a default element");
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* element = new (storage) T();
    return *element;
}

}

template <typename T>
class Array {
public:
    using Range = RangeImpl<T>;

    Array() = default;
    Array(std::initializer_list<T> values)
    {
        Reserve(values.size());
        for (const T& value : values)
            new (m_end++) T(value);
    }
    Array(const Array& other)
    {
        std::size_t size = other.Size();
        if (size == 0)
            return;
        Allocate(size);
        for (const T& value : other)
            new (m_end++) T(value);
    }
    Array(Array&& other) noexcept : m_begin(other.m_begin), m_end(other.m_end), m_capacityEnd(other.m_capacityEnd)
    {
        other.m_begin = other.m_end = other.m_capacityEnd = nullptr;
    }
    ~Array()
    {
        while (m_end != m_begin)
            (--m_end)->~T();
        AlignedFree(m_begin);
    }
    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        Resize(other.Size());
        for (std::size_t i = 0; i < other.Size(); ++i)
            m_begin[i] = other.m_begin[i];
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            Array old(std::move(*this));
            m_begin = other.m_begin;
            m_end = other.m_end;
            m_capacityEnd = other.m_capacityEnd;
            other.m_begin = other.m_end = other.m_capacityEnd = nullptr;
        }
        return *this;
    }

    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_begin); }
    std::size_t Capacity() const { return static_cast<std::size_t>(m_capacityEnd - m_begin); }
    bool Empty() const { return m_end == m_begin; }
    T* Data() { return m_begin; }
    const T* Data() const { return m_begin; }
    T* begin() { return m_begin; }
    T* end() { return m_end; }
    const T* begin() const { return m_begin; }
    const T* end() const { return m_end; }
    T& Front() { return (*this)[0]; }
    const T& Front() const { return (*this)[0]; }
    T& Back() { return (*this)[Size() - 1]; }
    const T& Back() const { return (*this)[Size() - 1]; }
    Range All() { return Empty() ? Range() : Range(m_begin, m_end - 1); }

    T& operator[](std::size_t index)
    {
        if (index >= Size()) {
            ReportError("Array", 261, "Extraction index %i out of bounds.", static_cast<int>(index));
            return ArrayDetail::Fallback<T>();
        }
        return m_begin[index];
    }
    const T& operator[](std::size_t index) const
    {
        if (index >= Size()) {
            ReportError("Array", 267, "Extraction index %i out of bounds.", static_cast<int>(index));
            return ArrayDetail::Fallback<T>();
        }
        return m_begin[index];
    }

    void PushBack(const T& value)
    {
        if (m_end == m_capacityEnd) {
            // The value may live inside this array, which growing frees.
            T copy(value);
            Reserve(Capacity() * 3 / 2 + 10);
            new (m_end) T(std::move(copy));
        } else {
            new (m_end) T(value);
        }
        ++m_end;
    }
    void PushBack(T&& value)
    {
        if (m_end == m_capacityEnd) {
            T moved(std::move(value));
            Reserve(Capacity() * 3 / 2 + 10);
            new (m_end) T(std::move(moved));
        } else {
            new (m_end) T(std::move(value));
        }
        ++m_end;
    }

    void PopBack()
    {
        if (m_end == m_begin) {
            ReportError("Array", 342, "Cannot pop back on empty array!");
            return;
        }
        (--m_end)->~T();
    }

    // Storage of exactly n elements unless there is already room; never shrinks.
    void Reserve(std::size_t n)
    {
        if (Capacity() >= n)
            return;
        if constexpr (std::is_trivially_copyable_v<T> && alignof(T) <= AllocationAlignment) {
            std::size_t size = Size();
            m_begin = static_cast<T*>(ResizeBlock(m_begin, n * sizeof(T)));
            m_end = m_begin + size;
            m_capacityEnd = m_begin + n;
            return;
        }
        T* block = static_cast<T*>(AlignedAlloc(n * sizeof(T), alignof(T)));
        std::size_t size = Size();
        MoveInto(block, m_begin, size);
        AlignedFree(m_begin);
        m_begin = block;
        m_end = block + size;
        m_capacityEnd = block + n;
    }

    // Growing reserves exactly n and default-constructs the new elements; shrinking destroys
    // the elements from n on and keeps the capacity.
    void Resize(std::size_t n)
    {
        std::size_t size = Size();
        if (n > size) {
            Reserve(n);
            while (m_end != m_begin + n)
                new (m_end++) T();
        } else {
            while (m_end != m_begin + n)
                (--m_end)->~T();
        }
    }

    void Clear() { Resize(0); }

    // Inserts value before the element at index (index == Size() appends).
    void Insert(std::size_t index, const T& value)
    {
        if (index > Size()) {
            LF_ERROR("Insert index %i out of bounds.", static_cast<int>(index));
            return;
        }
        T copy(value);
        if (m_end == m_capacityEnd)
            Reserve(Capacity() * 3 / 2 + 10);
        T* at = m_begin + index;
        if (at == m_end) {
            new (m_end) T(std::move(copy));
        } else {
            new (m_end) T(std::move(m_end[-1]));
            for (T* slot = m_end - 1; slot != at; --slot)
                *slot = std::move(slot[-1]);
            *at = std::move(copy);
        }
        ++m_end;
    }

    // Removes the elements first..last (inclusive); returns an empty range at the erase position.
    Range Erase(Range range)
    {
        if (range.first < m_begin || range.first >= m_end) {
            ReportError(
                "Array", 383, "Erase front (index %i) is out of bounds.", static_cast<int>(range.first - m_begin));
            return Range();
        }
        T* back = range.last + 1;
        if (back < m_begin || back > m_end) {
            ReportError("Array", 385, "Erase back (index %i) is out of bounds.", static_cast<int>(back - m_begin));
            return Range();
        }
        if (back > range.first) {
            // Assign the later stretch down over the erased one, then drop the tail.
            T* to = range.first;
            for (T* from = back; from != m_end; ++from, ++to)
                *to = std::move(*from);
            while (m_end != to)
                (--m_end)->~T();
        }
        return Range(range.first, range.first - 1);
    }
    void EraseAt(std::size_t index)
    {
        if (index >= Size()) {
            ReportError("Array", 383, "Erase front (index %i) is out of bounds.", static_cast<int>(index));
            return;
        }
        Erase(Range(m_begin + index, m_begin + index));
    }

private:
    void Allocate(std::size_t n)
    {
        m_begin = static_cast<T*>(AlignedAlloc(n * sizeof(T), alignof(T)));
        m_end = m_begin;
        m_capacityEnd = m_begin + n;
    }

    static void MoveInto(T* to, T* from, std::size_t count)
    {
        if (count == 0)
            return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(T));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                new (to + i) T(std::move(from[i]));
                from[i].~T();
            }
        }
    }

    T* m_begin = nullptr;
    T* m_end = nullptr;
    T* m_capacityEnd = nullptr;
};

}
