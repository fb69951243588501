#pragma once

#include "Api/SeApiMessage.h"
#include "Base/SeTypes.h"

namespace SE
{
// The command ring: messages are appended into 2048-byte chunks and read back in order. A message
// never spans two chunks. The ring starts with two chunks and grows, one chunk at a time, when the
// writer would otherwise step onto the chunk the reader still needs; chunks are kept until Term.
// Not locked: the event manager's lock guards every call.
class CSeChunkRing
{
public:
    static constexpr SeUInt32 ChunkSize = 2048;
    static constexpr SeUInt32 MinChunks = 2;

    CSeChunkRing() = default;
    ~CSeChunkRing() { Term(); }
    CSeChunkRing(const CSeChunkRing&) = delete;
    CSeChunkRing& operator=(const CSeChunkRing&) = delete;

    // Allocates the first two chunks from the pool; SE_InsufficientMemory when that fails.
    SERESULT Init(SeUInt32 maxChunks, SeMemPoolId poolId);
    void Term();

    // Appends a message: SE_Success, SE_InsufficientMemory when the ring is full (or cannot grow),
    // SE_CommandTooLarge for a message larger than a chunk. beyondLimit lets the ring grow past its
    // maximum, for a writer that cannot wait.
    SERESULT Write(const void* message, SeUInt32 size, bool beyondLimit = false);

    // The next unread byte and how many unread bytes follow it in its chunk. Only when not empty.
    SeUInt8* Peek(SeUInt32& bytesAvailable);
    void Advance(SeUInt32 bytes);
    bool IsEmpty() const;

    SeUInt32 ChunkCount() const { return m_chunkCount; }
    SeUInt32 MaxChunks() const { return m_maxChunks; }

    // Calls visit(const SeApiMessage&) for every unread message, oldest first, without consuming
    // anything. Stops at a size that cannot be a message.
    template <class Visit>
    void ForEachUnread(Visit&& visit) const;

private:
    struct Chunk
    {
        SeUInt8* buffer;
        SeUInt32 used; // end of the last message written into the chunk
    };

    SeUInt32 NextChunk(SeUInt32 index) const { return index + 1 < m_chunkCount ? index + 1 : 0; }
    bool InsertChunk(SeUInt32 position);

    Chunk* m_chunks = nullptr;
    SeUInt32 m_chunkCount = 0;
    SeUInt32 m_chunkCapacity = 0;
    SeUInt32 m_maxChunks = 0;
    SeUInt32 m_readChunk = 0;
    SeUInt32 m_readOffset = 0;
    SeUInt32 m_writeChunk = 0;
    SeUInt32 m_writeOffset = 0;
    SeMemPoolId m_poolId = SE_INVALID_POOL_ID;
    bool m_full = false;
};

template <class Visit>
void CSeChunkRing::ForEachUnread(Visit&& visit) const
{
    if (IsEmpty())
        return;
    SeUInt32 chunk = m_readChunk;
    SeUInt32 offset = m_readOffset;
    while (chunk != m_writeChunk || offset != m_writeOffset)
    {
        if (offset >= m_chunks[chunk].used)
        {
            chunk = NextChunk(chunk);
            offset = 0;
            continue;
        }
        const SeApiMessage* message = reinterpret_cast<const SeApiMessage*>(m_chunks[chunk].buffer + offset);
        if (message->size < sizeof(SeApiMessage) || message->size > m_chunks[chunk].used - offset)
            return;
        visit(*message);
        offset += message->size;
    }
}
} // namespace SE
