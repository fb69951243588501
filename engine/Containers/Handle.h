#pragma once
// A shared reference with a separately allocated count: every holder of the same object shares
// the count, and the last release destroys and frees the object.
#include "Containers/Allocation.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Orlavane {

template <typename T>
class Handle {
public:
    Handle() = default;
    // Takes an engine-allocated object with a count of 1.
    explicit Handle(T* object) : m_object(object)
    {
        if (m_object)
            m_count = new (AlignedAlloc(sizeof(std::int32_t))) std::int32_t(1);
    }
    template <typename... Args>
    static Handle Make(Args&&... args)
    {
        return Handle(new T(std::forward<Args>(args)...));
    }
    Handle(const Handle& other) : m_count(other.m_count), m_object(other.m_object)
    {
        if (m_object)
            ++*m_count;
    }
    Handle(Handle&& other) noexcept : m_count(other.m_count), m_object(other.m_object)
    {
        other.m_count = nullptr;
        other.m_object = nullptr;
    }
    Handle& operator=(const Handle& other)
    {
        Handle copy(other);
        Swap(copy);
        return *this;
    }
    Handle& operator=(Handle&& other) noexcept
    {
        Handle moved(std::move(other));
        Swap(moved);
        return *this;
    }
    ~Handle() { Release(); }

    // Drops this holder's reference; the last one destroys the object and frees it with its count.
    void Release()
    {
        if (!m_object)
            return;
        if (--*m_count == 0) {
            delete m_object;
            AlignedFree(m_count);
        }
        m_count = nullptr;
        m_object = nullptr;
    }
    // The same for an object that needs no destructor: the last one only frees the block.
    void ReleasePlain()
    {
        if (!m_object)
            return;
        if (--*m_count == 0) {
            ::operator delete(static_cast<void*>(m_object));
            AlignedFree(m_count);
        }
        m_count = nullptr;
        m_object = nullptr;
    }

    bool Valid() const { return m_object != nullptr; }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    std::int32_t Count() const { return m_count ? *m_count : 0; }

private:
    void Swap(Handle& other)
    {
        std::swap(m_count, other.m_count);
        std::swap(m_object, other.m_object);
    }

    std::int32_t* m_count = nullptr;
    T* m_object = nullptr;
};

}
