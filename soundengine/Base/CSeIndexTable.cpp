#include "Base/CSeIndexTable.h"

namespace SE
{
CSeIndexedObject* CSeIndexTable::GetPtrAndAddRef(SeUniqueID id)
{
    CSeAutoLock<CSeLock> guard(m_lock);
    for (CSeIndexedObject* object = m_buckets[id % BucketCount]; object; object = object->m_pNextItem)
    {
        if (object->ID() == id)
        {
            // Every kind's AddRef is this count change under this lock; the lock is already held.
            ++object->m_refCount;
            return object;
        }
    }
    return nullptr;
}

void CSeIndexTable::Insert(CSeIndexedObject* object)
{
    CSeAutoLock<CSeLock> guard(m_lock);
    CSeIndexedObject*& head = m_buckets[object->ID() % BucketCount];
    object->m_pNextItem = head;
    head = object;
    ++m_count;
}

void CSeIndexTable::Remove(SeUniqueID id)
{
    CSeAutoLock<CSeLock> guard(m_lock);
    for (CSeIndexedObject** link = &m_buckets[id % BucketCount]; *link; link = &(*link)->m_pNextItem)
    {
        if ((*link)->ID() == id)
        {
            CSeIndexedObject* object = *link;
            *link = object->m_pNextItem;
            object->m_pNextItem = nullptr;
            --m_count;
            return;
        }
    }
}

void CSeIndexTable::RemoveObject(CSeIndexedObject* object)
{
    CSeAutoLock<CSeLock> guard(m_lock);
    for (CSeIndexedObject** link = &m_buckets[object->ID() % BucketCount]; *link; link = &(*link)->m_pNextItem)
    {
        if (*link == object)
        {
            *link = object->m_pNextItem;
            object->m_pNextItem = nullptr;
            --m_count;
            return;
        }
    }
}

void CSeIndexTable::ReleaseRuntimeObjects()
{
    CSeAutoLock<CSeLock> guard(m_lock);
    for (uint32_t bucket = 0; bucket < BucketCount; ++bucket)
    {
        // Hold the next object while releasing the current one, so that the walk survives any
        // removal the release causes.
        CSeIndexedObject* object = m_buckets[bucket];
        if (object)
            object->AddRef();
        while (object)
        {
            CSeIndexedObject* next = object->m_pNextItem;
            if (next)
                next->AddRef();
            if (object->ID() & SE_RUNTIME_ID_BIT)
                object->Release();
            object->Release();
            object = next;
        }
    }
}
} // namespace SE
