#pragma once

#include <utility>

namespace SE
{
// One counted reference held for a scope: released when the holder leaves, so a failure path
// cannot forget it. Detach hands the reference on whole, to a queued message or a member that
// releases it later. T is any of the engine's counted kinds (AddRef and Release).
template <class T>
class SeRef
{
public:
    SeRef() = default;
    // Takes a reference of its own on the object.
    explicit SeRef(T* object) : m_pObject(object)
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    // Holds the reference a lookup or a Create already took for the caller.
    static SeRef Adopt(T* object)
    {
        SeRef ref;
        ref.m_pObject = object;
        return ref;
    }
    ~SeRef() { Reset(); }
    SeRef(SeRef&& other) noexcept : m_pObject(other.Detach()) {}
    SeRef& operator=(SeRef&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_pObject = other.Detach();
        }
        return *this;
    }
    SeRef(const SeRef&) = delete;
    SeRef& operator=(const SeRef&) = delete;

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

    // The reference leaves the holder with the pointer; the caller releases it.
    T* Detach() { return std::exchange(m_pObject, nullptr); }
    // Releases now; the holder is empty before the Release runs, which may destroy the object.
    void Reset()
    {
        if (T* object = Detach())
            object->Release();
    }

private:
    T* m_pObject = nullptr;
};
} // namespace SE
