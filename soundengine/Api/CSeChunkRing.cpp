#include "Api/CSeChunkRing.h"

#include "Memory/SeMemoryMgr.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 ChunkArrayGrowth = 8;
constexpr SeUInt32 ChunkAlignment = 16;
} // namespace

SERESULT CSeChunkRing::Init(SeUInt32 maxChunks, SeMemPoolId poolId)
{
    Term();
    m_poolId = poolId;
    m_maxChunks = maxChunks < MinChunks ? MinChunks : maxChunks;
    for (SeUInt32 i = 0; i < MinChunks; ++i)
    {
        if (!InsertChunk(m_chunkCount))
        {
            Term();
            return SE_InsufficientMemory;
        }
    }
    return SE_Success;
}

void CSeChunkRing::Term()
{
    for (SeUInt32 i = 0; i < m_chunkCount; ++i)
        MemoryMgr::Free(m_poolId, m_chunks[i].buffer);
    if (m_chunks)
        MemoryMgr::Free(m_poolId, m_chunks);
    m_chunks = nullptr;
    m_chunkCount = 0;
    m_chunkCapacity = 0;
    m_readChunk = m_readOffset = 0;
    m_writeChunk = m_writeOffset = 0;
    m_full = false;
}

bool CSeChunkRing::InsertChunk(SeUInt32 position)
{
    SeUInt8* buffer = static_cast<SeUInt8*>(MemoryMgr::Malign(m_poolId, ChunkSize, ChunkAlignment));
    if (!buffer)
        return false;
    if (m_chunkCount == m_chunkCapacity)
    {
        const SeUInt32 capacity = m_chunkCapacity + ChunkArrayGrowth;
        Chunk* chunks = static_cast<Chunk*>(MemoryMgr::Malign(m_poolId, capacity * sizeof(Chunk), ChunkAlignment));
        if (!chunks)
        {
            MemoryMgr::Free(m_poolId, buffer);
            return false;
        }
        if (m_chunks)
        {
            std::memcpy(chunks, m_chunks, m_chunkCount * sizeof(Chunk));
            MemoryMgr::Free(m_poolId, m_chunks);
        }
        m_chunks = chunks;
        m_chunkCapacity = capacity;
    }
    std::memmove(m_chunks + position + 1, m_chunks + position, (m_chunkCount - position) * sizeof(Chunk));
    m_chunks[position] = Chunk{buffer, 0};
    ++m_chunkCount;
    return true;
}

SERESULT CSeChunkRing::Write(const void* message, SeUInt32 size, bool beyondLimit)
{
    // Checked before anything else: a message that cannot fit any chunk must not reach a copy.
    if (size > ChunkSize)
        return SE_CommandTooLarge;

    if (ChunkSize - m_writeOffset >= size)
    {
        std::memcpy(m_chunks[m_writeChunk].buffer + m_writeOffset, message, size);
        m_writeOffset += size;
        m_chunks[m_writeChunk].used = m_writeOffset;
        return SE_Success;
    }
    if (m_full && !beyondLimit)
        return SE_InsufficientMemory;

    SeUInt32 next = NextChunk(m_writeChunk);
    if (next == m_readChunk)
    {
        if ((m_chunkCount >= m_maxChunks && !beyondLimit) || !InsertChunk(next))
        {
            m_full = true;
            return SE_InsufficientMemory;
        }
        ++m_readChunk;
    }
    m_writeChunk = next;
    std::memcpy(m_chunks[m_writeChunk].buffer, message, size);
    m_writeOffset = size;
    m_chunks[m_writeChunk].used = size;
    return SE_Success;
}

SeUInt8* CSeChunkRing::Peek(SeUInt32& bytesAvailable)
{
    if (m_readOffset >= m_chunks[m_readChunk].used)
    {
        m_readOffset = 0;
        m_readChunk = NextChunk(m_readChunk);
    }
    bytesAvailable = m_chunks[m_readChunk].used - m_readOffset;
    return m_chunks[m_readChunk].buffer + m_readOffset;
}

void CSeChunkRing::Advance(SeUInt32 bytes)
{
    m_readOffset += bytes;
    m_full = false;
}

bool CSeChunkRing::IsEmpty() const
{
    return m_readChunk == m_writeChunk && m_readOffset == m_writeOffset && !m_full;
}
} // namespace SE
