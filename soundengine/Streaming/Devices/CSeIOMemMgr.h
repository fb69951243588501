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

    // Under the device lock. A view of the file whose data already covers the position, such that
    // the data from there to its end is at most wanted and at least min(minSize, wanted) bytes, a
    // multiple of the block size and block-aligned in memory; it gains a reference and outOffset is
    // the position's offset in it. Null when caching is off or no view fits.
    SeIOView* FindCachedView(
        SeFileID fileId, uint64_t position, uint32_t minSize, uint32_t wanted, uint32_t blockSize, uint32_t& outOffset);
    // Under the device lock: the oldest free view, given one reference and made to hold size bytes
    // of the file at the position; null when every view is taken.
    SeIOView* TakeFreeView(SeFileID fileId, uint64_t position, uint32_t size);
    // Under the device lock: one reference less; an unused view goes back to the free list, last
    // when its data may be reused.
    void ReleaseView(SeIOView* view);
    // Under the device lock: the view's data is not to be reused (its transfer failed).
    void Uncache(SeIOView* view);

private:
    // Keeps the cache index sorted after the view's file or position changed.
    void Resort(SeIOView* view);
    uint32_t IndexOf(const SeIOView* view) const { return static_cast<uint32_t>(view - m_pViews); }

    struct SeFreeViews
    {
        uint32_t uCount = 0;
        SeIOView* pHead = nullptr;
        SeIOView* pTail = nullptr;
    };

    uint8_t* m_pMemory = nullptr;
    SeIOView* m_pViews = nullptr;
    SeFreeViews m_freeViews;
    uint16_t* m_pCacheIndex = nullptr; // view indices sorted by file id, then position
    SeMemPoolId m_iPoolId = SE_INVALID_POOL_ID;
    uint32_t m_uNumBufferRecords = 0;
    bool m_bUseCache = false;
    uint32_t m_uNumViews = 0;
};
} // namespace SE::StreamMgr
