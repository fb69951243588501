#include "Streaming/Devices/CSeIOMemMgr.h"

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
        m_iPoolId = MemoryMgr::CreatePool(settings.pIOMemory, memorySize, memorySize,
            settings.ePoolAttributes | SeFixedSizeBlocksMode, settings.uIOMemoryAlignment);
    }
    if (m_iPoolId == SE_INVALID_POOL_ID)
        return settings.uIOMemorySize != 0 ? SE_Fail : SE_Success;

    m_pMemory = static_cast<uint8_t*>(MemoryMgr::GetBlock(m_iPoolId));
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
        view =
            SeIOView{0, m_pMemory + static_cast<size_t>(i) * granularity, nullptr, 0, SE_INVALID_FILE_ID, 0, nullptr};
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
        MemoryMgr::ReleaseBlock(m_iPoolId, m_pMemory);
    if (m_iPoolId != SE_INVALID_POOL_ID)
        MemoryMgr::DestroyPool(m_iPoolId);
    m_pCacheIndex = nullptr;
    m_pViews = nullptr;
    m_pMemory = nullptr;
    m_iPoolId = SE_INVALID_POOL_ID;
    m_freeViews = SeFreeViews{};
    m_uNumViews = 0;
    m_uNumBufferRecords = 0;
    m_bUseCache = false;
}
} // namespace SE::StreamMgr

namespace SE::StreamMgr
{
namespace
{
bool Before(const SeIOView& a, const SeIOView& b)
{
    return a.fileID < b.fileID || (a.fileID == b.fileID && a.uPosition < b.uPosition);
}
} // namespace

void CSeIOMemMgr::Resort(SeIOView* view)
{
    if (!m_bUseCache)
        return;
    const uint16_t index = static_cast<uint16_t>(IndexOf(view));
    uint32_t at = 0;
    while (m_pCacheIndex[at] != index)
        ++at;
    // Out of its old place, then into the new one: the rest of the index is still in order.
    for (uint32_t i = at; i + 1 < m_uNumViews; ++i)
        m_pCacheIndex[i] = m_pCacheIndex[i + 1];
    uint32_t place = m_uNumViews - 1;
    while (place > 0 && Before(*view, m_pViews[m_pCacheIndex[place - 1]]))
    {
        m_pCacheIndex[place] = m_pCacheIndex[place - 1];
        --place;
    }
    m_pCacheIndex[place] = index;
}

SeIOView* CSeIOMemMgr::FindCachedView(
    SeFileID fileId, uint64_t position, uint32_t minSize, uint32_t wanted, uint32_t blockSize, uint32_t& outOffset)
{
    if (!m_bUseCache || fileId == SE_INVALID_FILE_ID || blockSize == 0)
        return nullptr;
    // The first view of the file past the position; the candidates lie before it.
    uint32_t low = 0, high = m_uNumViews;
    while (low < high)
    {
        const uint32_t mid = (low + high) / 2;
        const SeIOView& v = m_pViews[m_pCacheIndex[mid]];
        if (v.fileID < fileId || (v.fileID == fileId && v.uPosition <= position))
            low = mid + 1;
        else
            high = mid;
    }
    const uint32_t least = minSize < wanted ? minSize : wanted;
    for (uint32_t i = low; i-- > 0;)
    {
        SeIOView* view = &m_pViews[m_pCacheIndex[i]];
        if (view->fileID != fileId)
            break;
        // A view whose transfer is still running holds no data yet.
        if (view->pTransfer || position >= view->uPosition + view->uDataSize)
            continue;
        const uint32_t offset = static_cast<uint32_t>(position - view->uPosition);
        const uint32_t available = view->uDataSize - offset;
        const uintptr_t address = reinterpret_cast<uintptr_t>(view->pBuffer + offset);
        if (available > wanted || available < least || available % blockSize != 0 || address % blockSize != 0)
            continue;
        if (view->uRefCount++ == 0)
        {
            // Back out of the free list, wherever it waits there.
            SeIOView** link = &m_freeViews.pHead;
            SeIOView* previous = nullptr;
            while (*link != view)
            {
                previous = *link;
                link = &(*link)->pNextFree;
            }
            *link = view->pNextFree;
            if (m_freeViews.pTail == view)
                m_freeViews.pTail = previous;
            view->pNextFree = nullptr;
            --m_freeViews.uCount;
        }
        outOffset = offset;
        return view;
    }
    return nullptr;
}

SeIOView* CSeIOMemMgr::TakeFreeView(SeFileID fileId, uint64_t position, uint32_t size)
{
    SeIOView* view = m_freeViews.pHead;
    if (!view)
        return nullptr;
    m_freeViews.pHead = view->pNextFree;
    if (!m_freeViews.pHead)
        m_freeViews.pTail = nullptr;
    view->pNextFree = nullptr;
    --m_freeViews.uCount;
    ++view->uRefCount;
    view->fileID = fileId;
    view->uPosition = position;
    view->uDataSize = size;
    Resort(view);
    return view;
}

void CSeIOMemMgr::ReleaseView(SeIOView* view)
{
    if (--view->uRefCount != 0)
        return;
    view->pNextFree = nullptr;
    if (view->fileID == SE_INVALID_FILE_ID || !m_freeViews.pHead)
    {
        view->pNextFree = m_freeViews.pHead;
        m_freeViews.pHead = view;
        if (!m_freeViews.pTail)
            m_freeViews.pTail = view;
    }
    else
    {
        m_freeViews.pTail->pNextFree = view;
        m_freeViews.pTail = view;
    }
    ++m_freeViews.uCount;
}

void CSeIOMemMgr::Uncache(SeIOView* view)
{
    if (view->fileID == SE_INVALID_FILE_ID)
        return;
    view->fileID = SE_INVALID_FILE_ID;
    Resort(view);
}
} // namespace SE::StreamMgr
