#include "Containers/RemoveUnordered.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

struct Listed {
    std::int32_t m_listIndex = -1;
};

}

TEST(RemoveUnordered, TheLastTakesTheRemovedOnesPlaceAndIndex)
{
    Listed a, b, c;
    Array<Listed*> list;
    AppendIndexed(list, &a);
    AppendIndexed(list, &b);
    AppendIndexed(list, &c);
    EXPECT_EQ(c.m_listIndex, 2);

    EXPECT_TRUE(RemoveUnordered(list, &a));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[0], &c);
    EXPECT_EQ(c.m_listIndex, 0);
    EXPECT_EQ(a.m_listIndex, -1);
    EXPECT_TRUE(RemoveUnordered(list, &b));
    EXPECT_TRUE(RemoveUnordered(list, &c));
    EXPECT_EQ(list.Size(), 0u);
}

// A copy carries no place, an element whose index names another's slot is not that element, and a
// removed one is gone: none of them touches the list.
TEST(RemoveUnordered, AnElementNotInItsSlotRemovesNothing)
{
    Listed a, b;
    Array<Listed*> list;
    AppendIndexed(list, &a);
    AppendIndexed(list, &b);
    Listed unlisted;
    Listed impostor;
    impostor.m_listIndex = 0;
    Listed beyond;
    beyond.m_listIndex = 7;
    for (Listed* element : {&unlisted, &impostor, &beyond})
        EXPECT_FALSE(RemoveUnordered(list, element));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(impostor.m_listIndex, 0);

    EXPECT_TRUE(RemoveUnordered(list, &b));
    EXPECT_FALSE(RemoveUnordered(list, &b));
    EXPECT_EQ(list.Size(), 1u);
}
