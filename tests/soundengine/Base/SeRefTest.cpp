#include "Base/SeRef.h"

#include <gtest/gtest.h>

#include <utility>

using namespace SE;

namespace
{
// A counted object that records what happened to it; the last Release marks it dead.
struct Counted
{
    int refs = 1;
    int releases = 0;
    bool dead = false;
    void AddRef() { ++refs; }
    void Release()
    {
        ++releases;
        if (--refs == 0)
            dead = true;
    }
};
} // namespace

TEST(SeRef, TakingAddsAReferenceAndLeavingGivesItBack)
{
    Counted object;
    {
        SeRef<Counted> ref(&object);
        EXPECT_EQ(object.refs, 2);
        EXPECT_EQ(ref.Get(), &object);
    }
    EXPECT_EQ(object.refs, 1);
    EXPECT_FALSE(object.dead);
}

TEST(SeRef, AdoptedReferenceIsReleasedOnceOnLeaving)
{
    Counted object;
    {
        auto ref = SeRef<Counted>::Adopt(&object);
        EXPECT_EQ(object.refs, 1);
    }
    EXPECT_EQ(object.releases, 1);
    EXPECT_TRUE(object.dead);
}

TEST(SeRef, EmptyHoldersReleaseNothing)
{
    SeRef<Counted> empty;
    EXPECT_FALSE(empty);
    auto adopted = SeRef<Counted>::Adopt(nullptr);
    EXPECT_FALSE(adopted);
    SeRef<Counted> taken(nullptr);
    EXPECT_EQ(taken.Detach(), nullptr);
}

TEST(SeRef, MovingHandsTheOneReferenceOn)
{
    Counted object;
    auto first = SeRef<Counted>::Adopt(&object);
    SeRef<Counted> second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), &object);
    SeRef<Counted> third;
    third = std::move(second);
    EXPECT_EQ(object.releases, 0);
    third.Reset();
    EXPECT_EQ(object.releases, 1);
    EXPECT_TRUE(object.dead);
}

TEST(SeRef, AssigningOverAHeldReferenceReleasesTheOldOne)
{
    Counted old;
    Counted fresh;
    auto ref = SeRef<Counted>::Adopt(&old);
    ref = SeRef<Counted>::Adopt(&fresh);
    EXPECT_TRUE(old.dead);
    EXPECT_FALSE(fresh.dead);
    EXPECT_EQ(ref.Get(), &fresh);
}

TEST(SeRef, DetachedReferenceIsLeftToTheNewOwner)
{
    Counted object;
    Counted* handedOn = nullptr;
    {
        SeRef<Counted> ref(&object);
        handedOn = ref.Detach();
        EXPECT_FALSE(ref);
    }
    EXPECT_EQ(handedOn, &object);
    EXPECT_EQ(object.refs, 2);
    EXPECT_EQ(object.releases, 0);
}
