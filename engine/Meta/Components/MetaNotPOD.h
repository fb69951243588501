#pragma once
// Construction, copy and destruction of a value that is not plain data. Heap values come from
// the engine's allocator.
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class MetaNotPOD : public MetaCompBase {
public:
    LF_OBJECT(MetaNotPOD)

    virtual void CopyConstruct(void* destination, const void* source) = 0;
    virtual void Construct(void* address) = 0;
    virtual void Destruct(void* address) = 0;
    // Destructs, then frees the block.
    virtual void Delete(void* address) = 0;
    virtual void Assign(void* destination, const void* source) = 0;
    virtual void* NewCopy(const void* source) = 0;
    virtual void* New() = 0;
};

LF_META_DECLARE(MetaNotPOD)

// Every operation with T's own constructors, destructor and assignment.
template <typename T>
class DerivedMetaNotPOD final : public MetaNotPOD {
public:
    void CopyConstruct(void* destination, const void* source) override
    {
        new (destination) T(*static_cast<const T*>(source));
    }
    void Construct(void* address) override { new (address) T(); }
    void Destruct(void* address) override { static_cast<T*>(address)->~T(); }
    void Delete(void* address) override { delete static_cast<T*>(address); }
    void Assign(void* destination, const void* source) override
    {
        *static_cast<T*>(destination) = *static_cast<const T*>(source);
    }
    void* NewCopy(const void* source) override { return new T(*static_cast<const T*>(source)); }
    void* New() override { return new T(); }
};

// Reports for the types that construct but refuse copies.
class MetaNotPODNoCopyBase : public MetaNotPOD {
public:
    void CopyConstruct(void* destination, const void* source) override;
    void Assign(void* destination, const void* source) override;
    void* NewCopy(const void* source) override;
};

// Types that own resources no copy can share (systems, the engine, device buffers): made and
// destroyed, never copied.
template <typename T>
class DerivedMetaNotPODNoCopy final : public MetaNotPODNoCopyBase {
public:
    void Construct(void* address) override { new (address) T(); }
    void Destruct(void* address) override { static_cast<T*>(address)->~T(); }
    void Delete(void* address) override { delete static_cast<T*>(address); }
    void* New() override { return new T(); }
};

// Abstract and engine-internal types: every operation reports and does nothing; new gives null.
class MetaNotInstantiableBase : public MetaNotPOD {
public:
    void CopyConstruct(void* destination, const void* source) override;
    void Construct(void* address) override;
    void Destruct(void* address) override;
    void Delete(void* address) override;
    void Assign(void* destination, const void* source) override;
    void* NewCopy(const void* source) override;
    void* New() override;
};

template <typename T>
class DerivedMetaNotInstantiable final : public MetaNotInstantiableBase {
};

}
