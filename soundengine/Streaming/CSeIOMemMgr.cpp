#include "Streaming/CSeIOMemMgr.h"

#include "Streaming/CSeStreamMgr.h"

#include <cmath>

namespace SE::StreamMgr
{
namespace
{
// The cache index holds 16-bit view numbers.
constexpr uint32_t MaxViews = 0xFFFF;
} // namespace

SERESULT CSeIOMemMgr::Init(const SeStreamingDeviceSettings& settings)
{
    const uint32_t granularity = settings.uGranularity;
    const uint32_t numViews = granularity ? settings.uIOMemorySize / granularity : 0;
    const uint32_t memorySize = numViews * granularity;
    if (memorySize != 0 && numViews <= MaxViews)
    {
        m_poolId = MemoryMgr::CreatePool(settings.pIOMemory, memorySize, memorySize,
                                         settings.ePoolAttributes | SeFixedSizeBlocksMode, settings.uIOMemoryAlignment);
    }
    if (m_poolId == SE_INVALID_POOL_ID)
        return settings.uIOMemorySize != 0 ? SE_Fail : SE_Success;

    m_pMemory = static_cast<uint8_t*>(MemoryMgr::GetBlock(m_poolId));
    const SeMemPoolId viewPool = CSeStreamMgr::GetPoolID();
    m_pViews = static_cast<SeIOView*>(MemoryMgr::Malign(viewPool, sizeof(SeIOView) * numViews, alignof(SeIOView)));
    m_pCacheIndex = static_cast<uint16_t*>(MemoryMgr::Malloc(viewPool, sizeof(uint16_t) * numViews));
    if (!m_pMemory || !m_pViews || !m_pCacheIndex)
    {
        Term();
        return SE_Fail;
    }
    m_uNumViews = numViews;
    for (uint32_t i = 0; i < numViews; ++i)
    {
        SeIOView& view = m_pViews[i];
        view = SeIOView{0, m_pMemory + static_cast<size_t>(i) * granularity, nullptr, 0, SE_INVALID_FILE_ID, 0, nullptr};
        if (m_freeViews.pTail)
            m_freeViews.pTail->pNextFree = &view;
        else
            m_freeViews.pHead = &view;
        m_freeViews.pTail = &view;
        m_pCacheIndex[i] = static_cast<uint16_t>(i);
    }
    m_freeViews.uCount = numViews;

    const float ratio = settings.fMaxCacheRatio;
    const uint32_t records = static_cast<uint32_t>(std::lround(static_cast<double>(numViews) * ratio));
    m_uNumBufferRecords = records > numViews ? records : numViews;
    m_bUseCache = ratio > 1.0f;
    return SE_Success;
}

void CSeIOMemMgr::Term()
{
    const SeMemPoolId viewPool = CSeStreamMgr::GetPoolID();
    if (m_pCacheIndex)
        MemoryMgr::Free(viewPool, m_pCacheIndex);
    if (m_pViews)
        MemoryMgr::Free(viewPool, m_pViews);
    if (m_pMemory)
        MemoryMgr::ReleaseBlock(m_poolId, m_pMemory);
    if (m_poolId != SE_INVALID_POOL_ID)
        MemoryMgr::DestroyPool(m_poolId);
    m_pCacheIndex = nullptr;
    m_pViews = nullptr;
    m_pMemory = nullptr;
    m_poolId = SE_INVALID_POOL_ID;
    m_freeViews = SeFreeViews{};
    m_uNumViews = 0;
    m_uNumBufferRecords = 0;
    m_bUseCache = false;
}
} // namespace SE::StreamMgr
