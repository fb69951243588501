#include "Api/CSeChunkRing.h"
#include "Memory/SeMemoryMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace SE;

namespace
{
// A message of any size whose first payload word is a tag.
struct TaggedMessage
{
    alignas(8) SeUInt8 bytes[CSeChunkRing::ChunkSize + 64];

    TaggedMessage(SeUInt32 size, SeUInt32 tag)
    {
        std::memset(bytes, 0xAB, sizeof(bytes));
        SeApiMessage header{static_cast<SeUInt16>(size), SeApiMsg_StopAll};
        std::memcpy(bytes, &header, sizeof(header));
        std::memcpy(bytes + sizeof(header), &tag, sizeof(tag));
    }
};

struct ReadBack
{
    SeUInt32 size;
    SeUInt32 tag;
};

class ChunkRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SePoolTableSettings settings{4};
        ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
        m_pool = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
        ASSERT_NE(m_pool, SE_INVALID_POOL_ID);
    }
    void TearDown() override
    {
        m_ring.Term();
        MemoryMgr::Term();
    }

    SERESULT Write(SeUInt32 size, SeUInt32 tag, bool beyondLimit = false)
    {
        TaggedMessage message(size, tag);
        return m_ring.Write(message.bytes, size, beyondLimit);
    }

    static ReadBack Decode(const SeApiMessage& message)
    {
        ReadBack read{message.size, 0};
        std::memcpy(&read.tag, reinterpret_cast<const SeUInt8*>(&message) + sizeof(SeApiMessage), sizeof(read.tag));
        return read;
    }

    // Reads everything the way the audio thread does: one chunk's worth per Peek.
    std::vector<ReadBack> Drain()
    {
        std::vector<ReadBack> read;
        while (!m_ring.IsEmpty())
        {
            SeUInt32 available = 0;
            SeUInt8* bytes = m_ring.Peek(available);
            SeUInt32 consumed = 0;
            while (consumed < available)
            {
                const auto& message = *reinterpret_cast<const SeApiMessage*>(bytes + consumed);
                read.push_back(Decode(message));
                consumed += message.size;
            }
            m_ring.Advance(consumed);
        }
        return read;
    }

    SeUInt32 Used()
    {
        MemoryMgr::PoolMemInfo info{};
        MemoryMgr::GetPoolMemoryUsed(m_pool, info);
        return info.uUsed;
    }

    SeMemPoolId m_pool = SE_INVALID_POOL_ID;
    CSeChunkRing m_ring;
};
} // namespace

TEST_F(ChunkRingTest, MessagesReadBackInOrderAcrossChunksAndWraps)
{
    ASSERT_EQ(m_ring.Init(8, m_pool), SE_Success);
    SeUInt32 nextTag = 0;
    SeUInt32 readTag = 0;
    // Several rounds so that the writer wraps over chunks the reader has finished.
    for (int round = 0; round < 6; ++round)
    {
        std::vector<ReadBack> written;
        for (int i = 0; i < 40; ++i)
        {
            const SeUInt32 size = 8 + 8 * ((nextTag * 37) % 40);
            ASSERT_EQ(Write(size, nextTag), SE_Success);
            written.push_back({size, nextTag++});
        }
        std::vector<ReadBack> peeked;
        m_ring.ForEachUnread([&](const SeApiMessage& message) { peeked.push_back(Decode(message)); });
        const std::vector<ReadBack> read = Drain();
        ASSERT_EQ(read.size(), written.size());
        ASSERT_EQ(peeked.size(), written.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(read[i].tag, readTag++);
            EXPECT_EQ(read[i].size, written[i].size);
            EXPECT_EQ(peeked[i].tag, written[i].tag);
        }
    }
    EXPECT_LE(m_ring.ChunkCount(), 8u);
}

TEST_F(ChunkRingTest, MessageFillingAChunkExactlyStaysAndOneMoreByteMovesOn)
{
    struct Case
    {
        SeUInt32 first;
        SeUInt32 second;
        bool sameChunk;
    };
    const Case cases[] = {
        {2040, 8, true}, // exactly the free space left
        {2040, 16, false}, // one word more: next chunk, the 8 bytes left are never read
        {1024, 1024, true},
        {1024, 1032, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
        ASSERT_EQ(m_ring.Init(2, m_pool), SE_Success);
        ASSERT_EQ(Write(c.first, 1), SE_Success);
        ASSERT_EQ(Write(c.second, 2), SE_Success);

        SeUInt32 available = 0;
        m_ring.Peek(available);
        EXPECT_EQ(available, c.sameChunk ? c.first + c.second : c.first);
        const std::vector<ReadBack> read = Drain();
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].tag, 1u);
        EXPECT_EQ(read[1].tag, 2u);
        EXPECT_EQ(m_ring.ChunkCount(), 2u);
    }
}

TEST_F(ChunkRingTest, DefaultLimitGrowsFromTwoTo128ChunksThenRefuses)
{
    const SeUInt32 defaultQueueSize = 256 * 1024;
    ASSERT_EQ(m_ring.Init(defaultQueueSize / CSeChunkRing::ChunkSize, m_pool), SE_Success);
    EXPECT_EQ(m_ring.ChunkCount(), 2u);

    SeUInt32 written = 0;
    while (Write(1024, written) == SE_Success)
        ++written;
    EXPECT_EQ(m_ring.ChunkCount(), 128u);
    EXPECT_EQ(written, 256u);
    // Full: refused again at once, without growing.
    EXPECT_EQ(Write(8, 9999), SE_InsufficientMemory);
    EXPECT_EQ(m_ring.ChunkCount(), 128u);

    const std::vector<ReadBack> read = Drain();
    ASSERT_EQ(read.size(), 256u);
    for (SeUInt32 i = 0; i < 256; ++i)
        ASSERT_EQ(read[i].tag, i);

    // The ring keeps its size and takes a load again.
    for (SeUInt32 i = 0; i < 200; ++i)
        ASSERT_EQ(Write(1024, i), SE_Success);
    EXPECT_EQ(m_ring.ChunkCount(), 128u);
}

TEST_F(ChunkRingTest, LimitsBelowTwoChunksBecomeTwo)
{
    for (SeUInt32 limit : {0u, 1u, 2u})
    {
        ASSERT_EQ(m_ring.Init(limit, m_pool), SE_Success);
        EXPECT_EQ(m_ring.MaxChunks(), 2u);
        SeUInt32 written = 0;
        while (Write(2048, written) == SE_Success)
            ++written;
        EXPECT_EQ(written, 2u);
    }
}

TEST_F(ChunkRingTest, WriterThatCannotWaitGrowsPastTheLimit)
{
    ASSERT_EQ(m_ring.Init(2, m_pool), SE_Success);
    ASSERT_EQ(Write(2048, 0), SE_Success);
    ASSERT_EQ(Write(2048, 1), SE_Success);
    ASSERT_EQ(Write(2048, 2), SE_InsufficientMemory);
    ASSERT_EQ(Write(2048, 2, true), SE_Success);
    EXPECT_EQ(m_ring.ChunkCount(), 3u);
    const std::vector<ReadBack> read = Drain();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].tag, 2u);
}

TEST_F(ChunkRingTest, MessageLargerThanAChunkIsRefusedBeforeTouchingTheRing)
{
    ASSERT_EQ(m_ring.Init(8, m_pool), SE_Success);
    ASSERT_EQ(Write(16, 7), SE_Success);
    const SeUInt32 usedBefore = Used();
    // With free chunks ahead, a copy into the next chunk's start would overrun it.
    EXPECT_EQ(Write(CSeChunkRing::ChunkSize + 8, 8), SE_CommandTooLarge);
    EXPECT_EQ(Used(), usedBefore);
    EXPECT_EQ(m_ring.ChunkCount(), 2u);
    const std::vector<ReadBack> read = Drain();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].tag, 7u);
}

TEST_F(ChunkRingTest, TermFreesEveryChunk)
{
    const SeUInt32 before = Used();
    ASSERT_EQ(m_ring.Init(64, m_pool), SE_Success);
    for (SeUInt32 i = 0; i < 100; ++i)
        ASSERT_EQ(Write(1024, i), SE_Success);
    EXPECT_GT(m_ring.ChunkCount(), 2u);
    m_ring.Term();
    EXPECT_EQ(Used(), before);
}
