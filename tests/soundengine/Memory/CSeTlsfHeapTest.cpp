#include "Memory/CSeTlsfHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace SE;

namespace
{
constexpr uint32_t PoolBytes = 64 * 1024;
// Where the first block's memory starts: the control block, then the block's size word.
constexpr uint32_t FirstPointerOffset = CSeTlsfHeap::ControlSize + CSeTlsfHeap::BlockHeaderOverhead;

class HeapTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(CSeTlsfHeap::Create(m_memory.data(), PoolBytes)); }

    uint8_t* Base() { return m_memory.data(); }
    CSeTlsfHeap Heap() { return CSeTlsfHeap(Base()); }
    uint32_t Offset(const void* pointer)
    {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - Base());
    }
    std::string Check() const
    {
        const char* problem = CSeTlsfHeap(const_cast<uint8_t*>(m_memory.data())).Check(PoolBytes);
        return problem ? problem : "";
    }

    // A heap with every block given back is one free block again: the smallest request gets the
    // first block's start.
    void ExpectWhole()
    {
        EXPECT_EQ(Check(), "");
        CSeTlsfHeap heap = Heap();
        void* first = heap.Malloc(1);
        EXPECT_EQ(Offset(first), FirstPointerOffset);
        heap.Free(first);
    }

    std::vector<uint8_t> m_memory = std::vector<uint8_t>(PoolBytes);
};

struct Step
{
    enum Kind
    {
        Alloc,
        Align,
        Free
    } kind;
    int slot;
    uint32_t size = 0;
    uint32_t alignment = 0;
};

struct Pattern
{
    const char* what;
    std::vector<Step> steps;
};
} // namespace

// Every way a block meets its neighbours when it is split off, handed out whole, freed and merged
// leaves the heap consistent after each step, and the heap whole once everything is back.
TEST_F(HeapTest, PatternsKeepTheHeapConsistent)
{
    using S = Step;
    const Pattern patterns[] = {
        {"free in allocation order (merge with the previous block)",
            {{S::Alloc, 0, 100}, {S::Alloc, 1, 200}, {S::Alloc, 2, 300}, {S::Free, 0}, {S::Free, 1}, {S::Free, 2}}},
        {"free in reverse order (merge with the next block)",
            {{S::Alloc, 0, 100}, {S::Alloc, 1, 200}, {S::Alloc, 2, 300}, {S::Free, 2}, {S::Free, 1}, {S::Free, 0}}},
        {"free the middle last (merge on both sides)",
            {{S::Alloc, 0, 64}, {S::Alloc, 1, 64}, {S::Alloc, 2, 64}, {S::Alloc, 3, 64}, {S::Free, 0}, {S::Free, 2},
                {S::Free, 1}, {S::Free, 3}}},
        {"holes refilled by smaller and equal requests",
            {{S::Alloc, 0, 100}, {S::Alloc, 1, 100}, {S::Alloc, 2, 100}, {S::Alloc, 3, 100}, {S::Free, 1}, {S::Free, 2},
                {S::Alloc, 4, 40}, {S::Alloc, 5, 100}, {S::Alloc, 6, 12}, {S::Free, 0}, {S::Free, 3}, {S::Free, 4},
                {S::Free, 5}, {S::Free, 6}}},
        {"a hole too small to split is handed out whole",
            {{S::Alloc, 0, 100}, {S::Alloc, 1, 100}, {S::Alloc, 2, 100}, {S::Free, 1}, {S::Alloc, 3, 88}, {S::Free, 0},
                {S::Free, 2}, {S::Free, 3}}},
        {"smallest blocks side by side",
            {{S::Alloc, 0, 1}, {S::Alloc, 1, 1}, {S::Alloc, 2, 1}, {S::Free, 1}, {S::Alloc, 3, 12}, {S::Free, 0},
                {S::Free, 3}, {S::Free, 2}}},
        {"aligned blocks leave free gaps before them",
            {{S::Alloc, 0, 5}, {S::Align, 1, 100, 64}, {S::Align, 2, 24, 16}, {S::Align, 3, 1000, 4096},
                {S::Alloc, 4, 7}, {S::Free, 2}, {S::Free, 0}, {S::Free, 3}, {S::Free, 1}, {S::Free, 4}}},
        {"aligned blocks in freed holes",
            {{S::Alloc, 0, 300}, {S::Alloc, 1, 300}, {S::Alloc, 2, 300}, {S::Free, 1}, {S::Align, 3, 100, 32},
                {S::Align, 4, 50, 128}, {S::Free, 0}, {S::Free, 2}, {S::Free, 4}, {S::Free, 3}}},
        {"large blocks across size classes",
            {{S::Alloc, 0, 20000}, {S::Alloc, 1, 5000}, {S::Alloc, 2, 30000}, {S::Free, 1}, {S::Alloc, 3, 4000},
                {S::Free, 0}, {S::Alloc, 4, 129}, {S::Free, 2}, {S::Free, 3}, {S::Free, 4}}},
    };
    for (const Pattern& pattern : patterns)
    {
        SCOPED_TRACE(pattern.what);
        ASSERT_TRUE(CSeTlsfHeap::Create(Base(), PoolBytes));
        CSeTlsfHeap heap = Heap();
        void* slots[8] = {};
        for (size_t i = 0; i < pattern.steps.size(); ++i)
        {
            const Step& step = pattern.steps[i];
            if (step.kind == Step::Free)
            {
                heap.Free(slots[step.slot]);
                slots[step.slot] = nullptr;
            }
            else
            {
                void* p = step.kind == Step::Alloc ? heap.Malloc(step.size) : heap.Memalign(step.alignment, step.size);
                ASSERT_NE(p, nullptr) << "step " << i;
                if (step.alignment)
                {
                    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % step.alignment, 0u) << "step " << i;
                }
                EXPECT_GE(CSeTlsfHeap::BlockSize(p), step.size) << "step " << i;
                std::memset(p, 0xA5, step.size);
                slots[step.slot] = p;
            }
            ASSERT_EQ(Check(), "") << "after step " << i;
        }
        ExpectWhole();
    }
}

// Placement the pools' users see: a freed block of the size asked for is handed out again before
// the untouched rest of the heap, the last freed first, and a hole whose rest could not be a block
// of its own is handed out whole.
TEST_F(HeapTest, FreedBlocksAreReusedLastFirstAndSmallRestsStayWithTheBlock)
{
    CSeTlsfHeap heap = Heap();
    void* blocks[4];
    for (void*& block : blocks)
        block = heap.Malloc(100);
    EXPECT_EQ(Offset(blocks[0]), FirstPointerOffset);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Offset(blocks[i]), Offset(blocks[i - 1]) + 104);

    heap.Free(blocks[0]);
    heap.Free(blocks[2]);
    EXPECT_EQ(heap.Malloc(100), blocks[2]);
    EXPECT_EQ(heap.Malloc(100), blocks[0]);

    // 100 bytes asked as 88: the 8 left over cannot be a block, so the block keeps them.
    heap.Free(blocks[1]);
    void* smaller = heap.Malloc(88);
    EXPECT_EQ(smaller, blocks[1]);
    EXPECT_EQ(CSeTlsfHeap::BlockSize(smaller), 100u);
    // 60 asked: the rest (36 bytes) is split off and is the next block handed out at its place.
    heap.Free(smaller);
    void* split = heap.Malloc(60);
    EXPECT_EQ(split, blocks[1]);
    EXPECT_EQ(CSeTlsfHeap::BlockSize(split), 60u);
    EXPECT_EQ(Offset(heap.Malloc(36)), Offset(blocks[1]) + 64);
    EXPECT_EQ(Check(), "");
}

// A hole serves a request only when every block of the request's size class would: from 256 bytes
// up there are 32 classes to each power of two and a request is rounded up to the next class, so a
// hole just past a class's start is passed over for a request of its own size; below, the classes
// are 4 bytes wide and a hole serves anything it holds.
TEST_F(HeapTest, AHoleServesARequestWhenItsSizeClassDoes)
{
    struct Case
    {
        uint32_t hole;
        uint32_t request;
        bool served;
    };
    const Case cases[] = {
        {60, 60, true},
        {124, 124, true},
        {128, 128, true},
        {252, 252, true},
        {256, 256, true},
        {260, 260, false},
        {260, 256, true},
        {264, 264, true},
        {520, 516, false},
        {520, 512, true},
        {1000, 996, false},
        {1000, 992, true},
        {1024, 1024, true},
        {2112, 2112, true},
        {40000, 39968, false},
        {40000, 39936, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(CSeTlsfHeap::Create(Base(), PoolBytes));
        CSeTlsfHeap heap = Heap();
        heap.Malloc(16);
        void* hole = heap.Malloc(c.hole);
        heap.Malloc(16);
        heap.Free(hole);
        EXPECT_EQ(heap.Malloc(c.request) == hole, c.served) << c.hole << " " << c.request;
        EXPECT_EQ(Check(), "");
    }
}

TEST_F(HeapTest, ExhaustionFailsCleanlyAndEverythingComesBack)
{
    CSeTlsfHeap heap = Heap();
    std::vector<void*> blocks;
    for (uint32_t size : {4000u, 500u, 60u, 12u})
    {
        while (void* p = heap.Malloc(size))
            blocks.push_back(p);
        ASSERT_EQ(Check(), "") << size;
    }
    EXPECT_EQ(heap.Malloc(12), nullptr);
    EXPECT_EQ(heap.Memalign(16, 12), nullptr);
    for (size_t i = 0; i < blocks.size(); i += 2)
        heap.Free(blocks[i]);
    ASSERT_EQ(Check(), "");
    for (size_t i = 1; i < blocks.size(); i += 2)
        heap.Free(blocks[i]);
    ExpectWhole();
}

// A long mix of plain and aligned requests and frees, checked by the walk as it goes: the walk sees
// every block and list, so a link or flag left wrong by any step shows up near that step.
TEST_F(HeapTest, RandomMixStaysConsistentStepByStep)
{
    CSeTlsfHeap heap = Heap();
    std::mt19937 rng(77);
    struct Live
    {
        uint8_t* p;
        uint32_t size;
        uint8_t tag;
    };
    std::vector<Live> live;
    for (int step = 0; step < 6000; ++step)
    {
        if (!live.empty() && rng() % 100 < 47)
        {
            size_t index = rng() % live.size();
            const Live block = live[index];
            for (uint32_t j = 0; j < block.size; ++j)
                ASSERT_EQ(block.p[j], block.tag) << "step " << step;
            heap.Free(block.p);
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            const uint32_t size = rng() % 5 == 0 ? 1 + rng() % 3000 : 1 + rng() % 150;
            const uint32_t alignment = rng() % 4 == 0 ? 8u << (rng() % 6) : 0;
            uint8_t* p = static_cast<uint8_t*>(alignment ? heap.Memalign(alignment, size) : heap.Malloc(size));
            if (p)
            {
                if (alignment)
                {
                    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
                }
                const uint8_t tag = static_cast<uint8_t>(step);
                std::memset(p, tag, size);
                live.push_back({p, size, tag});
            }
        }
        ASSERT_EQ(Check(), "") << "after step " << step;
    }
    for (const Live& block : live)
        heap.Free(block.p);
    ExpectWhole();
}

// The walk itself finds each kind of damage, so a clean walk in the tests above means something.
TEST_F(HeapTest, CheckFindsDamagedBlocksListsAndBitmaps)
{
    CSeTlsfHeap heap = Heap();
    uint8_t* a = static_cast<uint8_t*>(heap.Malloc(100));
    uint8_t* b = static_cast<uint8_t*>(heap.Malloc(100));
    uint8_t* c = static_cast<uint8_t*>(heap.Malloc(100));
    uint8_t* d = static_cast<uint8_t*>(heap.Malloc(100));
    heap.Free(b); // a free block between used ones
    ASSERT_EQ(Check(), "");

    auto word = [](uint8_t* at)
    {
        uint32_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    };
    auto setWord = [](uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof(value)); };
    struct Damage
    {
        const char* what;
        uint8_t* at;
        uint32_t value;
    };
    const Damage damages[] = {
        {"a used block marked free", a - 4, word(a - 4) | 1},
        {"a free block marked used", b - 4, word(b - 4) & ~1u},
        {"the block after a free one without its previous-free flag", c - 4, word(c - 4) & ~2u},
        {"a previous-free flag after a used block", d - 4, word(d - 4) | 2},
        {"the block after a free one naming another block before it", c - 8, word(c - 8) + 4},
        {"a size that runs past the pool", a - 4, (word(a - 4) & 3) | (PoolBytes * 2)},
        {"a free block linked to itself", b + 0, Offset(b) - 8},
        {"a free block with a previous link", b + 4, Offset(a) - 8},
        {"a first-level bit without a list", Base() + 16, word(Base() + 16) | (1u << 23)},
        {"a second-level bit without a list", Base() + 20, word(Base() + 20) | (1u << 31)},
    };
    for (const Damage& damage : damages)
    {
        const uint32_t saved = word(damage.at);
        setWord(damage.at, damage.value);
        EXPECT_NE(Check(), "") << damage.what;
        setWord(damage.at, saved);
        ASSERT_EQ(Check(), "") << "restored after " << damage.what;
    }
    // Told a pool 4 bytes shorter, the walk finds the last block running past its end.
    EXPECT_NE(heap.Check(PoolBytes - 4), nullptr);
}
