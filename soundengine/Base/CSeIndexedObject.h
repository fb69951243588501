#pragma once

#include "Base/SeTypes.h"

namespace SE
{
class CSeIndexTable;
class CSeRegisteredObj;

// A reference-counted object found by its 32-bit id in one table of the object index. Each kind's
// AddRef and Release take its own table's lock; the last Release removes the object from its
// table, destroys it and frees it to the default pool, all under that lock.
class CSeIndexedObject
{
public:
    explicit CSeIndexedObject(SeUniqueID id) : m_key(id) {}
    virtual ~CSeIndexedObject() = default;
    CSeIndexedObject(const CSeIndexedObject&) = delete;
    CSeIndexedObject& operator=(const CSeIndexedObject&) = delete;

    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual uint32_t GetClassKind() const { return 0; }
    // A game object goes away: what the object keeps for it goes too (hierarchy nodes' modifiers).
    virtual void ClearGameObjectModifiers(CSeRegisteredObj* /*gameObj*/) {}

    SeUniqueID ID() const { return m_key; }
    int32_t RefCount() const { return m_refCount; }

    int32_t m_refCount = 1;
    CSeIndexedObject* m_pNextItem = nullptr; // next object of the same bucket
    SeUniqueID m_key;

protected:
    // The bodies of AddRef and Release for an object kept in table.
    int32_t AddRefIn(CSeIndexTable& table);
    int32_t ReleaseIn(CSeIndexTable& table);
};
} // namespace SE
