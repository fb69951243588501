#include "../Memory/DefaultPoolTest.h"

#include "Events/CSeDelayedActionList.h"
#include "Memory/SeMemoryMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace SE;

namespace
{
class DelayedActionListTest : public DefaultPoolTest
{
protected:
    // The list only keeps the pointers: stand-ins numbered by their place in this array.
    CSeDelayedAction* Item(int i) { return reinterpret_cast<CSeDelayedAction*>(&m_items[i]); }
    int Index(CSeDelayedAction* action) { return static_cast<int>(reinterpret_cast<char*>(action) - m_items); }

    char m_items[64] = {};
};
} // namespace

TEST_F(DelayedActionListTest, SortedByKeyFirstInFirstOutBeyondItsBlock)
{
    const SeUInt32 baseline = DefaultPoolUsed();
    {
        CSeDelayedActionList list;
        ASSERT_EQ(list.Init(), SE_Success);
        // A model of the list: inserting after every equal key, in a plain vector.
        std::vector<std::pair<SeUInt32, int>> model;
        auto insert = [&](SeUInt32 key, int index)
        {
            ASSERT_TRUE(list.Insert(key, Item(index)));
            auto at = std::upper_bound(
                model.begin(), model.end(), key, [](SeUInt32 k, const auto& e) { return k < e.first; });
            model.insert(at, {key, index});
        };
        // 40 items (more than the block holds), keys out of order with repeats.
        for (int i = 0; i < 40; ++i)
            insert(static_cast<SeUInt32>((i * 7) % 5), i);
        EXPECT_EQ(list.Count(), 40u);

        // Take out the odd items, the last one among them: the tail must stay right for appends.
        std::vector<int> taken;
        list.Extract([&](CSeDelayedAction* a) { return Index(a) % 2 == 1; },
            [&](CSeDelayedAction* a) { taken.push_back(Index(a)); });
        EXPECT_EQ(taken.size(), 20u);
        std::erase_if(model, [](const auto& e) { return e.second % 2 == 1; });
        insert(99, 41);
        insert(0, 42);
        insert(2, 43);
        EXPECT_TRUE(list.Contains(Item(41)));
        EXPECT_FALSE(list.Contains(Item(1)));
        EXPECT_TRUE(list.Remove(Item(0)));
        EXPECT_FALSE(list.Remove(Item(0)));
        std::erase_if(model, [](const auto& e) { return e.second == 0; });
        EXPECT_EQ(list.Count(), model.size());

        // Due items come first, up to the key asked for.
        std::vector<int> order, wanted;
        while (CSeDelayedAction* action = list.PopFirstUpTo(3))
            order.push_back(Index(action));
        for (const auto& [key, index] : model)
            if (key <= 3)
                wanted.push_back(index);
        EXPECT_EQ(order, wanted);
        while (CSeDelayedAction* action = list.PopFirst())
            order.push_back(Index(action));
        wanted.clear();
        for (const auto& entry : model)
            wanted.push_back(entry.second);
        EXPECT_EQ(order, wanted);
        EXPECT_TRUE(list.IsEmpty());
    }
    EXPECT_EQ(DefaultPoolUsed(), baseline) << "nodes given back";
}
