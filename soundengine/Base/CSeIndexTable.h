#pragma once

#include "Base/CSeIndexedObject.h"
#include "Platform/CSeLock.h"

namespace SE
{
// One table of the object index: 193 buckets chained through the objects, newest first.
class CSeIndexTable
{
public:
    static constexpr uint32_t BucketCount = 193;

    CSeIndexTable() = default;
    CSeIndexTable(const CSeIndexTable&) = delete;
    CSeIndexTable& operator=(const CSeIndexTable&) = delete;

    CSeLock& Lock() { return m_lock; }

    // The object with one more reference, or null.
    CSeIndexedObject* GetPtrAndAddRef(SeUniqueID id);

    // Pushes at the head of the object's bucket.
    void Insert(CSeIndexedObject* object);

    // Unlinks the first object with the id.
    void Remove(SeUniqueID id);

    // Unlinks exactly this object; nothing when it was never inserted.
    void RemoveObject(CSeIndexedObject* object);

    uint32_t Count() const { return m_count; }

    // Head of a bucket; the caller holds the lock while walking it.
    CSeIndexedObject* BucketHead(uint32_t bucket) const { return m_buckets[bucket]; }

    // Releases once every object whose id has the run-time bit set (the index's own reference).
    void ReleaseRuntimeObjects();

private:
    CSeLock m_lock;
    CSeIndexedObject* m_buckets[BucketCount] = {};
    uint32_t m_count = 0;
};
} // namespace SE
