#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace SE;

namespace
{
class MemoryMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SePoolTableSettings settings{20};
        ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
    }
    void TearDown() override { MemoryMgr::Term(); }

    static uint32_t Used(SeMemPoolId pool)
    {
        MemoryMgr::PoolMemInfo info;
        MemoryMgr::GetPoolMemoryUsed(pool, info);
        return info.uUsed;
    }
    static uint32_t Usable(SeMemPoolId pool)
    {
        MemoryMgr::PoolMemInfo info;
        MemoryMgr::GetPoolMemoryUsed(pool, info);
        return info.uReserved;
    }
};
} // namespace

TEST(MemoryMgrLifecycle, InitTwiceFailsAndTermWithoutInitDoesNothing)
{
    MemoryMgr::Term();
    EXPECT_FALSE(MemoryMgr::IsInitialized());
    EXPECT_EQ(MemoryMgr::Init(nullptr), SE_Fail);

    SePoolTableSettings settings{4};
    ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
    EXPECT_TRUE(MemoryMgr::IsInitialized());
    EXPECT_EQ(MemoryMgr::Init(&settings), SE_Fail);
    EXPECT_EQ(MemoryMgr::GetMaxPools(), 4);

    // Term destroys what is left; a later Init starts from an empty table.
    EXPECT_GE(MemoryMgr::CreatePool(nullptr, 64 * 1024, 64, SeMallocAlloc), 0);
    MemoryMgr::Term();
    EXPECT_FALSE(MemoryMgr::IsInitialized());
    EXPECT_EQ(MemoryMgr::GetNumPools(), 0);
    ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
    EXPECT_EQ(MemoryMgr::GetNumPools(), 0);
    MemoryMgr::Term();

    // Without a table nothing can be created.
    EXPECT_EQ(MemoryMgr::CreatePool(nullptr, 64 * 1024, 64, SeMallocAlloc), SE_INVALID_POOL_ID);
}

TEST_F(MemoryMgrTest, InvalidCreationsReturnMinusOneAndLeaveCountUnchanged)
{
    struct Case
    {
        const char* what;
        bool withMemory;
        uint32_t size;
        uint32_t blockSize;
        SeMemPoolAttributes attributes;
    };
    const Case cases[] = {
        {"caller memory kind without memory", false, 4096, 64, SeNoAlloc},
        {"invalid kind 3", false, 65536, 64, 3},
        {"invalid kind 3 with memory", true, 4096, 64, 3 | SeFixedSizeBlocksMode},
        {"block size 0", false, 65536, 0, SeMallocAlloc},
        {"fixed block size 0", false, 65536, 0, SeMallocAlloc | SeFixedSizeBlocksMode},
        {"fixed block smaller than a link word", false, 64, 2, SeMallocAlloc | SeFixedSizeBlocksMode},
        {"size below one block", false, 32, 64, SeMallocAlloc | SeFixedSizeBlocksMode},
        {"heap too small after rounding", false, 1000, 64, SeMallocAlloc},
    };
    alignas(16) static uint8_t buffer[4096];
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        SeMemPoolId id = MemoryMgr::CreatePool(c.withMemory ? buffer : nullptr, c.size, c.blockSize, c.attributes);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(id, SE_INVALID_POOL_ID) << c.what;
        EXPECT_EQ(MemoryMgr::GetNumPools(), 0) << c.what;
    }
}

TEST_F(MemoryMgrTest, HeapSizeLimitsHoldExactly)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(MemoryMgr::CreatePool(nullptr, 3207, 1, SeMallocAlloc), SE_INVALID_POOL_ID);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(), "tlsf_create: Pool size must be between 3208 and 1073745020 bytes.\n");

    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 3208, 1, SeMallocAlloc);
    ASSERT_GE(pool, 0);
    EXPECT_EQ(Usable(pool), 12u);
    void* block = MemoryMgr::Malloc(pool, 12);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 12);
    EXPECT_EQ(MemoryMgr::Malloc(pool, 1), nullptr);
    EXPECT_EQ(Used(pool), 16u);
    EXPECT_EQ(MemoryMgr::Free(pool, block), SE_Success);
    EXPECT_EQ(Used(pool), 0u);
}

TEST_F(MemoryMgrTest, FixedBlockPoolRoundsDownAndServesFirstInFirstOut)
{
    SeMemPoolId rounded = MemoryMgr::CreatePool(nullptr, 1000, 64, SeMallocAlloc | SeFixedSizeBlocksMode);
    ASSERT_GE(rounded, 0);
    EXPECT_EQ(Usable(rounded), 960u);
    int handedOut = 0;
    while (MemoryMgr::GetBlock(rounded))
        ++handedOut;
    EXPECT_EQ(handedOut, 15);
    EXPECT_EQ(Used(rounded), 960u);

    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 3 * 32, 32, SeMallocAlloc | SeFixedSizeBlocksMode);
    ASSERT_GE(pool, 0);
    EXPECT_EQ(MemoryMgr::GetBlockSize(pool), 32u);
    uint8_t* first = static_cast<uint8_t*>(MemoryMgr::GetBlock(pool));
    uint8_t* second = static_cast<uint8_t*>(MemoryMgr::GetBlock(pool));
    uint8_t* third = static_cast<uint8_t*>(MemoryMgr::GetBlock(pool));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 32);
    EXPECT_EQ(third, first + 64);
    EXPECT_EQ(MemoryMgr::GetBlock(pool), nullptr);

    EXPECT_EQ(MemoryMgr::ReleaseBlock(pool, second), SE_Success);
    EXPECT_EQ(MemoryMgr::ReleaseBlock(pool, first), SE_Success);
    EXPECT_EQ(MemoryMgr::GetBlock(pool), second);
    EXPECT_EQ(MemoryMgr::GetBlock(pool), first);
    EXPECT_EQ(MemoryMgr::GetBlock(pool), nullptr);

    // A pointer that is not one of the pool's blocks never joins the list.
    EXPECT_EQ(MemoryMgr::ReleaseBlock(pool, first + 3), SE_Fail);
    EXPECT_EQ(MemoryMgr::ReleaseBlock(pool, first + 96), SE_Fail);
    for (uint8_t* block : {first, second, third})
        EXPECT_EQ(MemoryMgr::ReleaseBlock(pool, block), SE_Success);
    EXPECT_EQ(Used(pool), 0u);
}

TEST_F(MemoryMgrTest, InvalidIdsGiveFourteenAndChangeNothing)
{
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 65536, 64, SeMallocAlloc);
    SeMemPoolId destroyed = MemoryMgr::CreatePool(nullptr, 65536, 64, SeMallocAlloc);
    ASSERT_EQ(MemoryMgr::DestroyPool(destroyed), SE_Success);
    ASSERT_EQ(MemoryMgr::GetNumPools(), 1);

    for (SeMemPoolId id : {SeMemPoolId(20), SeMemPoolId(-1), SeMemPoolId(-7), destroyed})
    {
        EXPECT_EQ(MemoryMgr::CheckPoolId(id), SE_InvalidID) << id;
        EXPECT_EQ(MemoryMgr::DestroyPool(id), SE_InvalidID) << id;
        EXPECT_EQ(MemoryMgr::Malloc(id, 16), nullptr) << id;
        EXPECT_EQ(MemoryMgr::GetBlock(id), nullptr) << id;
    }
    EXPECT_EQ(MemoryMgr::CheckPoolId(pool), SE_Success);
    EXPECT_EQ(MemoryMgr::GetNumPools(), 1);

    MemoryMgr::PoolStats stats;
    EXPECT_EQ(MemoryMgr::GetPoolStats(20, stats), SE_Fail);
    EXPECT_EQ(MemoryMgr::GetPoolStats(-1, stats), SE_Fail);
    ASSERT_EQ(MemoryMgr::GetPoolStats(destroyed, stats), SE_Success);
    EXPECT_EQ(stats.uReserved, 0u);
    EXPECT_EQ(stats.uUsed, 0u);
    EXPECT_EQ(MemoryMgr::GetPoolAttributes(destroyed), SeMallocAlloc);

    // The destroyed record is the lowest free one and is reused first.
    EXPECT_EQ(MemoryMgr::CreatePool(nullptr, 4096, 32, SeMallocAlloc | SeFixedSizeBlocksMode), destroyed);
}

TEST_F(MemoryMgrTest, TableFullReturnsMinusOne)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(MemoryMgr::CreatePool(nullptr, 256, 64, SeMallocAlloc | SeFixedSizeBlocksMode), i);
    EXPECT_EQ(MemoryMgr::CreatePool(nullptr, 256, 64, SeMallocAlloc | SeFixedSizeBlocksMode), SE_INVALID_POOL_ID);
    EXPECT_EQ(MemoryMgr::GetNumPools(), 20);
}

TEST_F(MemoryMgrTest, UsedBytesCountBlockPlusHeader)
{
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
    ASSERT_GE(pool, 0);
    EXPECT_EQ(Usable(pool), (1u << 20) - MemoryMgr::HeapOverhead);
    EXPECT_EQ(MemoryMgr::GetPoolAttributes(pool), SeMallocAlloc);

    struct Case
    {
        size_t request;
        uint32_t used;
    };
    // Requests round up to 4 bytes and at least 12; each block costs 4 more.
    const Case cases[] = {{1, 16}, {12, 16}, {13, 20}, {100, 104}, {1000, 1004}};
    for (const Case& c : cases)
    {
        void* p = MemoryMgr::Malloc(pool, c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Used(pool), c.used) << c.request;
        EXPECT_EQ(MemoryMgr::Free(pool, p), SE_Success);
        EXPECT_EQ(Used(pool), 0u);
    }
    EXPECT_EQ(MemoryMgr::Malloc(pool, 0), nullptr);
    EXPECT_EQ(MemoryMgr::Malign(pool, 0, 16), nullptr);
    EXPECT_EQ(MemoryMgr::Free(pool, nullptr), SE_Success);

    // Sizes at or near the largest class fail cleanly instead of indexing past the class table.
    for (size_t huge :
        {size_t(1) << 30, (size_t(1) << 30) - 4, (size_t(1) << 30) - 1000, size_t(UINT32_MAX), size_t(1) << 33})
    {
        EXPECT_EQ(MemoryMgr::Malloc(pool, huge), nullptr) << huge;
        EXPECT_EQ(MemoryMgr::Malign(pool, huge, 64), nullptr) << huge;
    }
}

TEST_F(MemoryMgrTest, AlignedAllocationsAreAlignedAndAccounted)
{
    for (SeMemPoolAttributes kind : {SeMallocAlloc, SeVirtualAlloc})
    {
        SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, kind);
        ASSERT_GE(pool, 0);
        std::vector<std::pair<void*, size_t>> blocks;
        for (uint32_t alignment : {8u, 16u, 32u, 64u, 256u, 4096u})
        {
            for (size_t size : {size_t(1), size_t(24), size_t(100), size_t(5000)})
            {
                void* p = MemoryMgr::Malign(pool, size, alignment);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment << " " << size;
                std::memset(p, static_cast<int>(blocks.size()), size);
                blocks.emplace_back(p, size);
            }
        }
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(blocks[i].first);
            for (size_t j = 0; j < blocks[i].second; ++j)
                ASSERT_EQ(bytes[j], static_cast<uint8_t>(i));
        }
        for (auto& block : blocks)
            EXPECT_EQ(MemoryMgr::Falign(pool, block.first), SE_Success);
        EXPECT_EQ(Used(pool), 0u);
        // Everything merged back: a block of most of the heap fits again.
        void* whole = MemoryMgr::Malloc(pool, Usable(pool) / 4 * 3);
        EXPECT_NE(whole, nullptr);
        MemoryMgr::Free(pool, whole);
        EXPECT_EQ(MemoryMgr::DestroyPool(pool), SE_Success);
    }
}

TEST_F(MemoryMgrTest, PoolAlignmentAppliesToMemoryAndMalloc)
{
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 65536, 64, SeMallocAlloc, 128);
    ASSERT_GE(pool, 0);
    for (size_t size : {1, 40, 300})
    {
        void* p = MemoryMgr::Malloc(pool, size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 128, 0u);
    }

    SeMemPoolId fixed = MemoryMgr::CreatePool(nullptr, 4096, 256, SeMallocAlloc | SeFixedSizeBlocksMode, 4096);
    ASSERT_GE(fixed, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(MemoryMgr::GetBlock(fixed)) % 4096, 0u);
}

TEST_F(MemoryMgrTest, CallerMemoryIsUsedAndNotFreed)
{
    std::vector<uint8_t> memory(8192);
    SeMemPoolId pool = MemoryMgr::CreatePool(memory.data(), 8192, 16, SeNoAlloc);
    ASSERT_GE(pool, 0);
    void* p = MemoryMgr::Malloc(pool, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(static_cast<uint8_t*>(p), memory.data());
    EXPECT_LT(static_cast<uint8_t*>(p), memory.data() + memory.size());
    EXPECT_EQ(MemoryMgr::DestroyPool(pool), SE_Success);

    SeMemPoolId fixed = MemoryMgr::CreatePool(memory.data(), 8192, 1024, SeNoAlloc | SeFixedSizeBlocksMode);
    EXPECT_EQ(MemoryMgr::GetBlock(fixed), memory.data());
}

TEST_F(MemoryMgrTest, ForeignPointerIsRefused)
{
    SeMemPoolId a = MemoryMgr::CreatePool(nullptr, 65536, 64, SeMallocAlloc);
    SeMemPoolId b = MemoryMgr::CreatePool(nullptr, 65536, 64, SeMallocAlloc);
    void* p = MemoryMgr::Malloc(a, 64);
    int local = 0;
    EXPECT_EQ(MemoryMgr::Free(b, p), SE_Fail);
    EXPECT_EQ(MemoryMgr::Free(b, &local), SE_Fail);
    EXPECT_EQ(MemoryMgr::Free(a, p), SE_Success);
    EXPECT_EQ(Used(a), 0u);
    EXPECT_EQ(Used(b), 0u);
}

// A long random mix of sizes and frees keeps every block's contents intact, never hands out
// overlapping blocks, and returns the count to zero.
TEST_F(MemoryMgrTest, RandomTraceKeepsBlocksDisjointAndIntact)
{
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 256 * 1024, 64, SeMallocAlloc);
    ASSERT_GE(pool, 0);
    std::mt19937 rng(1234);
    struct Live
    {
        uint8_t* p;
        size_t size;
        uint8_t tag;
    };
    std::vector<Live> live;
    int failures = 0;
    for (int step = 0; step < 20000; ++step)
    {
        if (!live.empty() && (rng() % 100 < 45 || failures > 0))
        {
            size_t index = rng() % live.size();
            Live block = live[index];
            for (size_t j = 0; j < block.size; ++j)
                ASSERT_EQ(block.p[j], block.tag);
            ASSERT_EQ(MemoryMgr::Free(pool, block.p), SE_Success);
            live[index] = live.back();
            live.pop_back();
            failures = 0;
            continue;
        }
        size_t size = rng() % 4 == 0 ? 1 + rng() % 8000 : 1 + rng() % 200;
        uint32_t alignment = rng() % 8 == 0 ? 16u << (rng() % 4) : 0;
        uint8_t* p =
            static_cast<uint8_t*>(alignment ? MemoryMgr::Malign(pool, size, alignment) : MemoryMgr::Malloc(pool, size));
        if (!p)
        {
            ++failures;
            continue;
        }
        uint8_t tag = static_cast<uint8_t>(step);
        std::memset(p, tag, size);
        live.push_back({p, size, tag});
    }
    for (const Live& block : live)
        MemoryMgr::Free(pool, block.p);
    EXPECT_EQ(Used(pool), 0u);
    EXPECT_NE(MemoryMgr::Malloc(pool, Usable(pool) / 4 * 3), nullptr);
}

TEST_F(MemoryMgrTest, ThreadsSharingOnePoolLeaveItBalanced)
{
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
    ASSERT_GE(pool, 0);
    auto work = [pool](unsigned seed)
    {
        std::mt19937 rng(seed);
        std::vector<void*> mine;
        for (int i = 0; i < 5000; ++i)
        {
            if (mine.size() > 20 || (!mine.empty() && rng() % 2))
            {
                MemoryMgr::Free(pool, mine.back());
                mine.pop_back();
            }
            else if (void* p = MemoryMgr::Malloc(pool, 1 + rng() % 300))
                mine.push_back(p);
        }
        for (void* p : mine)
            MemoryMgr::Free(pool, p);
    };
    std::thread a(work, 1u), b(work, 2u), c(work, 3u);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(Used(pool), 0u);
}

namespace
{
struct Object
{
    explicit Object(int v) : value(v) {}
    ~Object() { ++destroyed; }
    void* pointer = nullptr;
    int value;
    static inline int destroyed = 0;
};
} // namespace

TEST_F(MemoryMgrTest, ObjectsAreSixteenAligned)
{
    // Plain blocks are only 4-aligned; objects still get 16.
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 65536, 64, SeMallocAlloc);
    MemoryMgr::Malloc(pool, 1);
    Object::destroyed = 0; // afresh when the test is repeated
    for (int i = 0; i < 4; ++i)
    {
        Object* object = SeNew<Object>(pool, i);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 16, 0u);
        EXPECT_EQ(object->value, i);
        SeDelete(pool, object);
    }
    EXPECT_EQ(Object::destroyed, 4);
    EXPECT_EQ(Used(pool), 16u);
}
