#include "Containers/Array.h"
#include "Containers/FixedArray.h"
#include "Containers/String.h"

#include "ErrorCapture.h"
#include "Tracked.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Orlavane;
using ContainerTest::Tracked;

namespace {

std::vector<int> Values(const Array<Tracked>& array)
{
    std::vector<int> values;
    for (const Tracked& t : array)
        values.push_back(t.value);
    return values;
}

}

TEST(Array, GrowthRule)
{
    Array<int> array;
    EXPECT_EQ(array.Capacity(), 0u);
    EXPECT_EQ(array.Data(), nullptr);
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 81; ++i) {
        array.PushBack(i);
        if (capacities.empty() || capacities.back() != array.Capacity())
            capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{10, 25, 47, 80, 130}));
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ(array[static_cast<std::size_t>(i)], i);

    Array<String> strings;
    strings.Resize(100);
    EXPECT_EQ(strings.Capacity(), 100u);
    EXPECT_TRUE(strings[99].Empty());
    strings.Resize(3);
    EXPECT_EQ(strings.Size(), 3u);
    EXPECT_EQ(strings.Capacity(), 100u);
    strings.Reserve(50);
    EXPECT_EQ(strings.Capacity(), 100u);
}

TEST(Array, PushingOwnElementWhileFull)
{
    Array<String> array;
    for (int i = 0; i < 10; ++i)
        array.PushBack(String::Format("item%d", 16, i));
    ASSERT_EQ(array.Size(), array.Capacity());
    array.PushBack(array[3]);
    EXPECT_STREQ(array.Back().CStr(), "item3");
    EXPECT_EQ(array[3].Node(), array[10].Node());

    Array<String> other;
    for (int i = 0; i < 10; ++i)
        other.PushBack(String::Format("x%d", 16, i));
    other.Insert(0, other[9]);
    EXPECT_STREQ(other[0].CStr(), "x9");
    EXPECT_STREQ(other[1].CStr(), "x0");
    EXPECT_STREQ(other[10].CStr(), "x9");
}

TEST(Array, ElementsAreConstructedAndDestroyedOnce)
{
    {
        Array<Tracked> array;
        for (int i = 0; i < 30; ++i)
            array.PushBack(Tracked(i));
        EXPECT_EQ(Tracked::live, 30);
        Array<Tracked> copy(array);
        EXPECT_EQ(copy.Capacity(), 30u);
        EXPECT_EQ(Tracked::live, 60);
        array.Resize(5);
        EXPECT_EQ(Tracked::live, 35);
        copy = array;
        EXPECT_EQ(Values(copy), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(Tracked::live, 10);
        array.PopBack();
        EXPECT_EQ(Tracked::live, 9);
        Array<Tracked> moved(std::move(copy));
        EXPECT_EQ(copy.Size(), 0u);
        EXPECT_EQ(Tracked::live, 9);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Array, InsertAndErase)
{
    Array<Tracked> array{0, 1, 2, 3, 4, 5};
    array.Insert(2, Tracked(9));
    array.Insert(array.Size(), Tracked(7));
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 9, 2, 3, 4, 5, 7}));

    auto at = array.Erase(Array<Tracked>::Range(&array[1], &array[3]));
    EXPECT_TRUE(at.Empty());
    EXPECT_EQ(at.first, array.Data() + 1);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 3, 4, 5, 7}));
    array.Erase(Array<Tracked>::Range(&array[3], &array[4]));
    EXPECT_EQ(Values(array), (std::vector<int>{0, 3, 4}));
    array.EraseAt(0);
    EXPECT_EQ(Values(array), (std::vector<int>{3, 4}));
    EXPECT_EQ(Tracked::live, 2);
}

TEST(Array, BadIndicesAreReported)
{
    TestSupport::ErrorCapture errors;
    Array<int> array{1, 2, 3};
    const Array<int>& constant = array;
    struct Case {
        std::function<void()> action;
        std::string text;
    };
    const Case cases[] = {
        {[&] { array[3] = 5; }, "\nArray(261): Extraction index 3 out of bounds.\n"},
        {[&] { (void)constant[static_cast<std::size_t>(-1)]; }, "\nArray(267): Extraction index -1 out of bounds.\n"},
        {[&] { Array<int>().PopBack(); }, "\nArray(342): Cannot pop back on empty array!\n"},
        {[&] { array.Erase(Array<int>::Range(array.Data() + 3, array.Data() + 3)); },
            "\nArray(383): Erase front (index 3) is out of bounds.\n"},
        {[&] { array.Erase(Array<int>::Range(array.Data() + 1, array.Data() + 3)); },
            "\nArray(385): Erase back (index 4) is out of bounds.\n"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        c.action();
        ASSERT_EQ(errors.Count(), 1u) << c.text;
        EXPECT_EQ(errors.Errors()[0], c.text);
    }
    // Nothing changed.
    EXPECT_EQ(array.Size(), 3u);
    EXPECT_EQ(array[2], 3);
}

TEST(FixedArray, IndexIsChecked)
{
    TestSupport::ErrorCapture errors;
    FixedArray<int, 4> fixed{{1, 2, 3, 4}};
    const FixedArray<int, 4>& constant = fixed;
    EXPECT_EQ(fixed[3], 4);
    EXPECT_EQ(errors.Count(), 0u);
    fixed[4] = 7;
    (void)constant[100];
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Errors()[0], "\nFixedArray(40): Extraction index 4 is out of bounds.\n");
    EXPECT_EQ(errors.Errors()[1], "\nFixedArray(46): Extraction index 100 is out of bounds.\n");
    EXPECT_EQ(fixed[3], 4);
}
