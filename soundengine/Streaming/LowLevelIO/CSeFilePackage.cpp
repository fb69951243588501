#include "Streaming/LowLevelIO/CSeFilePackage.h"

namespace SE::StreamMgr
{
void CSeFilePackage::Destroy()
{
    const SeMemPoolId poolId = m_iPoolId;
    void* memory = m_pHeaderMemory;
    const bool ownPool = m_bOwnPool;
    this->~CSeFilePackage();
    ReleaseMemory(poolId, memory, ownPool);
}

void CSeFilePackage::ReleaseMemory(SeMemPoolId poolId, void* headerMemory, bool ownPool)
{
    if (ownPool)
    {
        MemoryMgr::ReleaseBlock(poolId, headerMemory);
        MemoryMgr::DestroyPool(poolId);
    }
    else if (MemoryMgr::GetPoolAttributes(poolId) & SeFixedSizeBlocksMode)
    {
        MemoryMgr::ReleaseBlock(poolId, headerMemory);
    }
    else
    {
        MemoryMgr::Free(poolId, headerMemory);
    }
}
} // namespace SE::StreamMgr
