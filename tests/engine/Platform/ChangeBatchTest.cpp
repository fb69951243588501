#include "Platform/ChangeBatch.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

TEST(ChangeBatchTest, RepeatsOfAPathWithTheSameActionAreKeptOnceInFirstSeenOrder)
{
    ChangeBatch batch;
    EXPECT_TRUE(batch.Empty());
    batch.Add("a.trr", 2);
    batch.Add("b.trr", 2);
    batch.Add("a.trr", 2);
    batch.Add("a.trr", 0);
    batch.Add("UI/a.trr", 2);
    batch.Add("b.trr", 2);

    std::vector<ChangeBatch::Change> changes = batch.Take();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].path, "a.trr");
    EXPECT_EQ(changes[1].path, "b.trr");
    EXPECT_EQ(changes[2].path, "a.trr");
    EXPECT_EQ(changes[2].action, 0);
    EXPECT_EQ(changes[3].path, "UI/a.trr");

    // Taken changes are gone: the same path is a new change in the next batch.
    EXPECT_TRUE(batch.Empty());
    batch.Add("a.trr", 2);
    EXPECT_EQ(batch.Take().size(), 1u);
}

}
