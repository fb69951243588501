#pragma once

#include "Streaming/SeIOView.h"

namespace SE::StreamMgr
{
// A device's I/O memory: one block from a pool of its own, cut into views of one granularity each.
class CSeIOMemMgr
{
public:
    CSeIOMemMgr() = default;
    virtual ~CSeIOMemMgr() = default;
    CSeIOMemMgr(const CSeIOMemMgr&) = delete;
    CSeIOMemMgr& operator=(const CSeIOMemMgr&) = delete;

    // SE_Fail when the memory the settings ask for cannot be had; a device may have none (size 0).
    SERESULT Init(const SeStreamingDeviceSettings& settings);
    void Term();

    uint32_t GetNumViews() const { return m_uNumViews; }
    uint32_t GetNumFreeViews() const { return m_freeViews.uCount; }
    // Views that streams may hold at once: at least one per view, more when data is cached.
    uint32_t GetNumBufferRecords() const { return m_uNumBufferRecords; }
    bool IsCacheEnabled() const { return m_bUseCache; }
    const SeIOView* GetView(uint32_t index) const { return &m_pViews[index]; }

private:
    struct SeFreeViews
    {
        uint32_t uCount = 0;
        SeIOView* pHead = nullptr;
        SeIOView* pTail = nullptr;
    };

    uint8_t* m_pMemory = nullptr;
    SeIOView* m_pViews = nullptr;
    SeFreeViews m_freeViews;
    uint16_t* m_pCacheIndex = nullptr;   // view indices sorted by file id, then position
    SeMemPoolId m_poolId = SE_INVALID_POOL_ID;
    uint32_t m_uNumBufferRecords = 0;
    bool m_bUseCache = false;
    uint32_t m_uNumViews = 0;
};
} // namespace SE::StreamMgr
