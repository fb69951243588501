#include "Containers/Allocation.h"
#include "Containers/Handle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

bool Aligned16(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

struct alignas(64) CacheLine {
    char bytes[64];
};

struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() { --live; }
};

}

TEST(Allocation, EveryFormOfNewIsAlignedToSixteen)
{
    for (std::size_t size : {0u, 1u, 3u, 17u, 100u, 4097u}) {
        void* plain = ::operator new(size);
        void* array = ::operator new[](size);
        void* nothrow = ::operator new(size, std::nothrow);
        char* expression = new char[size + 1];
        EXPECT_TRUE(Aligned16(plain) && Aligned16(array) && Aligned16(nothrow) && Aligned16(expression)) << size;
        ::operator delete(plain);
        ::operator delete[](array);
        ::operator delete(nothrow, std::nothrow);
        delete[] expression;
    }
    auto wide = std::make_unique<CacheLine>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
    // The standard containers come from the same heap.
    std::vector<std::string> strings(10, std::string(100, 'x'));
    EXPECT_TRUE(Aligned16(strings.data()));
}

TEST(Allocation, FailureThrowsBadAllocation)
{
    // Too large to round up to the alignment, so no allocator is even asked.
    volatile std::size_t huge = static_cast<std::size_t>(-1) - 4;
    try {
        (void)AlignedAlloc(huge);
        FAIL() << "no exception";
    } catch (const std::bad_alloc& error) {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    AlignedFree(nullptr);
}

TEST(Handle, LastReleaseDestroysTheObject)
{
    {
        Handle<Counted> a = Handle<Counted>::Make();
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(a.Count(), 1);
        Handle<Counted> b(a);
        Handle<Counted> c;
        c = b;
        EXPECT_EQ(a.Count(), 3);
        EXPECT_EQ(a.Get(), c.Get());
        b.Release();
        EXPECT_FALSE(b.Valid());
        EXPECT_EQ(b.Count(), 0);
        b.Release();
        EXPECT_EQ(a.Count(), 2);
        a.Release();
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(c.Count(), 1);
    }
    EXPECT_EQ(Counted::live, 0);

    Handle<int> plain = Handle<int>::Make(5);
    Handle<int> shared = plain;
    plain.ReleasePlain();
    EXPECT_EQ(*shared, 5);
    shared.ReleasePlain();
    EXPECT_FALSE(shared.Valid());
}

// Growing arrays resize their blocks: the bytes they hold survive each step, small and large
// (where the heap moves whole pages), and the block stays aligned.
TEST(Allocation, AResizedBlockKeepsItsBytesAndItsAlignment)
{
    void* block = ResizeBlock(nullptr, 8);
    std::memcpy(block, "abcdefg", 8);
    for (std::size_t size :
        {std::size_t{24}, std::size_t{5000}, std::size_t{1} << 20, std::size_t{3} << 20, std::size_t{40}}) {
        block = ResizeBlock(block, size);
        ASSERT_TRUE(Aligned16(block)) << size;
        EXPECT_STREQ(static_cast<const char*>(block), "abcdefg") << size;
        static_cast<char*>(block)[size - 1] = 'z';
    }
    AlignedFree(block);
}
