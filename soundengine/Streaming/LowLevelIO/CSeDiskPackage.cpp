#include "Streaming/LowLevelIO/CSeDiskPackage.h"

#include "Memory/SeNew.h"

#include "Streaming/CSeStreamMgr.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace SE::StreamMgr
{
namespace
{
// Header reads wait for their data, at an ordinary priority and no deadline.
constexpr SePriority HeaderReadPriority = 50;
constexpr uint32_t MagicAndSize = 8;

uint64_t RoundUp(uint64_t value, uint64_t block)
{
    return (value + block - 1) / block * block;
}

// The block for the header and the package object: a pool of its own, or one from the caller's.
void* AcquireMemory(SeMemPoolId& poolId, uint32_t size, uint32_t alignment, bool& ownPool)
{
    ownPool = poolId == SE_INVALID_POOL_ID;
    if (ownPool)
    {
        poolId = MemoryMgr::CreatePool(nullptr, size, size, SeMallocAlloc | SeFixedSizeBlocksMode, alignment);
        if (poolId == SE_INVALID_POOL_ID)
            return nullptr;
        void* block = MemoryMgr::GetBlock(poolId);
        if (!block)
            MemoryMgr::DestroyPool(poolId);
        return block;
    }
    if (MemoryMgr::CheckPoolId(poolId) != SE_Success)
        return nullptr;
    if (MemoryMgr::GetPoolAttributes(poolId) & SeFixedSizeBlocksMode)
        return MemoryMgr::GetBlockSize(poolId) >= size ? MemoryMgr::GetBlock(poolId) : nullptr;
    return MemoryMgr::Malign(poolId, size, std::max<uint32_t>(alignment, SE_OBJECT_ALIGN));
}
} // namespace

SERESULT CSeDiskPackage::Create(
    const SeWChar* fileName, uint32_t packageId, SeMemPoolId poolId, CSeDiskPackage*& outPackage)
{
    outPackage = nullptr;
    ISeStreamMgr* mgr = ISeStreamMgr::Get();
    if (!mgr)
        return SE_StreamMgrNotCreated;
    SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, SE_CODEC_ID_FILE_PACKAGE, 0, nullptr, false, 0, false, 0};
    ISeStdStream* stream = nullptr;
    SERESULT result = mgr->CreateStdByName(fileName, &flags, SE_OpenModeRead, stream, true);
    if (result != SE_Success)
        return result;

    // First read: the magic and the header size, or one whole block when blocks are larger.
    const uint32_t blockSize = stream->GetBlockSize();
    const uint32_t firstSize = MagicAndSize % blockSize == 0 ? MagicAndSize : blockSize;
    alignas(SE_OBJECT_ALIGN) uint8_t small[MagicAndSize];
    uint8_t* first = small;
    if (firstSize > MagicAndSize)
    {
        first = static_cast<uint8_t*>(MemoryMgr::Malign(CSeStreamMgr::GetPoolID(), firstSize, blockSize));
        if (!first)
        {
            stream->Destroy();
            return SE_Fail;
        }
    }
    auto freeFirst = [&]
    {
        if (first != small)
            MemoryMgr::Falign(CSeStreamMgr::GetPoolID(), first);
        first = small;
    };

    uint32_t got = 0;
    result = stream->Read(first, firstSize, true, HeaderReadPriority, 0.0f, got);
    uint32_t headerSize = 0;
    if (result == SE_Success && got >= MagicAndSize && std::memcmp(first, "SEPK", 4) == 0)
        std::memcpy(&headerSize, first + 4, 4);
    const uint64_t headerBlock = RoundUp(static_cast<uint64_t>(headerSize) + MagicAndSize, blockSize);
    const uint64_t objectOffset = RoundUp(headerBlock, SE_OBJECT_ALIGN);
    const uint64_t memorySize = objectOffset + sizeof(CSeDiskPackage);
    if (headerSize == 0 || memorySize > UINT32_MAX)
    {
        freeFirst();
        stream->Destroy();
        return SE_Fail;
    }

    bool ownPool = false;
    uint8_t* memory =
        static_cast<uint8_t*>(AcquireMemory(poolId, static_cast<uint32_t>(memorySize), blockSize, ownPool));
    if (!memory)
    {
        freeFirst();
        stream->Destroy();
        return SE_Fail;
    }

    const uint32_t copied = std::min(got - MagicAndSize, headerSize);
    std::memcpy(memory, first, MagicAndSize + copied);
    freeFirst();
    // The rest straight into the block, in whole blocks.
    const uint32_t remaining = headerSize - copied;
    if (remaining)
    {
        const uint32_t toRead = static_cast<uint32_t>(RoundUp(remaining, blockSize));
        result = stream->Read(memory + MagicAndSize + copied, toRead, true, HeaderReadPriority, 0.0f, got);
        if (result != SE_Success || got < remaining)
            result = SE_Fail;
    }
    CSeFilePackageLUT lut;
    if (result == SE_Success)
        result = lut.Setup(memory, MagicAndSize + static_cast<uint64_t>(headerSize));
    if (result != SE_Success)
    {
        ReleaseMemory(poolId, memory, ownPool);
        stream->Destroy();
        return SE_Fail;
    }

    outPackage = new (memory + objectOffset)
        CSeDiskPackage(packageId, MagicAndSize + headerSize, poolId, memory, ownPool, stream, blockSize);
    outPackage->lut = lut;
    return SE_Success;
}

void CSeDiskPackage::Destroy()
{
    m_pStream->Destroy();
    CSeFilePackage::Destroy();
}
} // namespace SE::StreamMgr
