#include "Banks/CSeLoadedBank.h"

#include "Banks/CSeBankManager.h"
#include "Base/CSeIndexedObject.h"
#include "Base/SeGlobalLock.h"
#include "Memory/SeNew.h"

#include <new>

namespace SE
{
namespace
{
// Objects released per holding of the engine's global lock, so rendering goes on meanwhile.
constexpr uint32_t ReleaseBatch = 255;
}

CSeLock& CSeLoadedBank::BankLock()
{
    static CSeLock lock;
    return lock;
}

CSeLoadedBank* CSeLoadedBank::Create(
    CSeBankManager* manager, SeBankID bankId, SeMemPoolId poolId, int32_t loadCount, int32_t prepareCount)
{
    void* memory = MemoryMgr::Malign(g_DefaultPoolId, sizeof(CSeLoadedBank), SE_OBJECT_ALIGN);
    if (!memory)
        return nullptr;
    auto* bank = new (memory) CSeLoadedBank();
    bank->m_manager = manager;
    bank->m_bankId = bankId;
    bank->m_poolId = poolId;
    bank->m_loadRefCount = loadCount;
    bank->m_prepareRefCount = prepareCount;
    return bank;
}

SERESULT CSeLoadedBank::ReserveObjects(uint32_t more)
{
    uint64_t capacity = static_cast<uint64_t>(m_objectCount) + more;
    if (capacity <= m_objectCapacity)
        return SE_Success;
    if (capacity > UINT32_MAX / sizeof(CSeIndexedObject*))
        return SE_InsufficientMemory;
    auto* grown = static_cast<CSeIndexedObject**>(MemoryMgr::Malign(
        g_DefaultPoolId, static_cast<uint32_t>(capacity * sizeof(CSeIndexedObject*)), SE_OBJECT_ALIGN));
    if (!grown)
        return SE_InsufficientMemory;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        grown[i] = m_objects[i];
    if (m_objects)
        MemoryMgr::Free(g_DefaultPoolId, m_objects);
    m_objects = grown;
    m_objectCapacity = static_cast<uint32_t>(capacity);
    return SE_Success;
}

bool CSeLoadedBank::AppendObject(CSeIndexedObject* object)
{
    if (m_objectCount >= m_objectCapacity)
        return false;
    m_objects[m_objectCount++] = object;
    return true;
}

void CSeLoadedBank::ReleaseObjects(uint32_t first)
{
    uint32_t index = first;
    while (index < m_objectCount)
    {
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        for (uint32_t batch = 0; batch < ReleaseBatch && index < m_objectCount; ++batch)
            m_objects[index++]->Release();
    }
    if (first < m_objectCount)
        m_objectCount = first;
    if (m_objectCount == 0)
    {
        if (m_objects)
            MemoryMgr::Free(g_DefaultPoolId, m_objects);
        m_objects = nullptr;
        m_objectCapacity = 0;
    }
}

void CSeLoadedBank::FreeMedia()
{
    // A bank read from caller memory has no pool: its block lies in that memory.
    if (m_mediaBlock && m_poolId != SE_INVALID_POOL_ID)
    {
        if (MemoryMgr::GetPoolAttributes(m_poolId) & SeFixedSizeBlocksMode)
            MemoryMgr::ReleaseBlock(m_poolId, m_mediaBlock);
        else
            MemoryMgr::Free(m_poolId, m_mediaBlock);
    }
    m_mediaBlock = nullptr;
    m_mediaSize = 0;
    if (m_poolOwned && m_poolId != SE_INVALID_POOL_ID)
        MemoryMgr::DestroyPool(m_poolId);
    if (m_poolOwned)
        m_poolId = SE_INVALID_POOL_ID;
    m_poolOwned = false;
}

void CSeLoadedBank::Destroy()
{
    if (m_mediaIndex)
        MemoryMgr::Free(g_DefaultPoolId, m_mediaIndex);
    this->~CSeLoadedBank();
    MemoryMgr::Free(g_DefaultPoolId, this);
}

void CSeLoadedBank::Release(CSeLoadedBank* bank, bool silent)
{
    SeBankCallbackFunc callback = nullptr;
    void* cookie = nullptr;
    SeBankID bankId = bank->m_bankId;
    SeMemPoolId poolId;
    CSeBankManager* manager = bank->m_manager;
    {
        CSeAutoLock<CSeLock> lock(BankLock());
        if (--bank->m_loadRefCount > 0)
            return;
        bank->FreeMedia();
        manager->UnindexMedia(bank);
        poolId = bank->m_poolId;
        if (!silent)
        {
            callback = bank->m_pendingCallback;
            cookie = bank->m_pendingCookie;
        }
        bank->m_pendingCallback = nullptr;
        if (bank->m_prepareRefCount <= 0)
            bank->Destroy();
        else
            manager->KeepPreparedLocked(bank);
    }
    manager->Callbacks().DoCallback(callback, bankId, SE_Success, poolId, cookie);
}
} // namespace SE
