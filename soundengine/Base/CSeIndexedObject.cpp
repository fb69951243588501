#include "Base/CSeIndexedObject.h"

#include "Base/CSeIndexTable.h"
#include "Memory/SeMemoryMgr.h"

namespace SE
{
int32_t CSeIndexedObject::AddRefIn(CSeIndexTable& table)
{
    CSeAutoLock<CSeLock> guard(table.Lock());
    return ++m_refCount;
}

int32_t CSeIndexedObject::ReleaseIn(CSeIndexTable& table)
{
    CSeAutoLock<CSeLock> guard(table.Lock());
    int32_t count = --m_refCount;
    if (count == 0)
    {
        table.RemoveObject(this);
        void* memory = dynamic_cast<void*>(this);
        this->~CSeIndexedObject();
        MemoryMgr::Free(g_DefaultPoolId, memory);
    }
    return count;
}
} // namespace SE
