#include "Containers/HashMap.h"
#include "Containers/String.h"

#include "ErrorCapture.h"
#include "Tracked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

using namespace Orlavane;
using ContainerTest::Tracked;

namespace {

using IntMap = HashMap<std::uint32_t, int>;

std::uint32_t Bucket(std::uint32_t key, std::uint32_t buckets = 32)
{
    return HashInteger(key) & (buckets - 1);
}

// The first count keys, from start on, whose bucket of 32 is bucket.
std::vector<std::uint32_t> KeysInBucket(std::uint32_t bucket, std::size_t count, std::uint32_t start = 0)
{
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = start; keys.size() < count; ++k)
        if (Bucket(k) == bucket)
            keys.push_back(k);
    return keys;
}

std::ptrdiff_t CellIndex(const IntMap& map, const IntMap::Cell* cell)
{
    return cell - map.Cells();
}

struct alignas(16) Wide {
    float lanes[4];
};

}

TEST(HashInteger, KnownValues)
{
    EXPECT_EQ(HashInteger(0), 0xC0A9496Au);
    EXPECT_EQ(HashInteger(1), 0x27922C9Du);
    EXPECT_EQ(HashInteger(0x12345678), 0x45ADCDD4u);
    EXPECT_EQ(Bucket(0), 10u);
    EXPECT_EQ(Bucket(1), 29u);
    EXPECT_EQ(Bucket(0x12345678), 20u);
    // Wide keys fold their halves together first.
    EXPECT_EQ(HashKey<std::uint64_t>::Hash(0x0000000100000002ull), HashInteger(3));
}

TEST(HashMap, StartsWithThirtyTwoBucketsAndAnEndCell)
{
    IntMap map;
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(CellIndex(map, map.FreeCell()), 31);
    EXPECT_EQ(map.Cells()[32].next, &map.Cells()[32]);
    for (std::uint32_t i = 0; i < 32; ++i)
        EXPECT_FALSE(map.Cells()[i].Occupied());
    EXPECT_TRUE(map.begin() == map.end());
}

TEST(HashMap, GrowsWhenTheEighteenthKeyArrives)
{
    IntMap map;
    for (std::uint32_t k = 0; k < 17; ++k)
        map.Insert(k, static_cast<int>(k));
    EXPECT_EQ(map.BucketCount(), 32u);
    map.Insert(17, 17);
    EXPECT_EQ(map.BucketCount(), 64u);
    EXPECT_EQ(map.Count(), 18u);
    for (std::uint32_t k = 0; k < 18; ++k)
        EXPECT_EQ(map.Get(k), static_cast<int>(k));

    // The load test comes before the search, so an overwrite alone can grow the table too.
    IntMap other;
    for (std::uint32_t k = 0; k < 17; ++k)
        other.Insert(k, 0);
    other.Insert(3, 33);
    EXPECT_EQ(other.BucketCount(), 64u);
    EXPECT_EQ(other.Count(), 17u);
    EXPECT_EQ(other.Get(3u), 33);
}

TEST(HashMap, NewKeysGoSecondInTheirRing)
{
    IntMap map;
    std::vector<std::uint32_t> keys = KeysInBucket(5, 3);
    for (std::uint32_t k : keys)
        map.Insert(k, static_cast<int>(k));
    const IntMap::Cell* home = &map.Cells()[5];
    ASSERT_EQ(home->key, keys[0]);
    EXPECT_EQ(home->next->key, keys[2]);
    EXPECT_EQ(home->next->next->key, keys[1]);
    EXPECT_EQ(home->next->next->next, home);
    // The spares came from the top of the table, downward.
    EXPECT_EQ(CellIndex(map, home->next), 30);
    EXPECT_EQ(CellIndex(map, home->next->next), 31);
    EXPECT_EQ(CellIndex(map, map.FreeCell()), 29);

    // An insertion of an existing key keeps the value unless told to overwrite.
    map.Insert(keys[1], -1, false);
    EXPECT_EQ(map.Get(keys[1]), static_cast<int>(keys[1]));
    map.Insert(keys[1], -1, true);
    EXPECT_EQ(map.Get(keys[1]), -1);
    EXPECT_EQ(map.Count(), 3u);
}

TEST(HashMap, ArrivingKeyMovesADisplacedEntryOut)
{
    IntMap map;
    std::vector<std::uint32_t> ring = KeysInBucket(4, 2);
    map.Insert(ring[0], 1);
    map.Insert(ring[1], 2); // displaced into cell 31
    ASSERT_EQ(CellIndex(map, map.Find(ring[1])), 31);
    std::uint32_t owner = KeysInBucket(31, 1)[0];
    const IntMap::Cell* cell = map.Insert(owner, 3);
    EXPECT_EQ(CellIndex(map, cell), 31);
    EXPECT_EQ(cell->next, cell);
    EXPECT_EQ(CellIndex(map, map.Find(ring[1])), 30);
    EXPECT_EQ(map.Get(ring[0]), 1);
    EXPECT_EQ(map.Get(ring[1]), 2);
    EXPECT_EQ(map.Get(owner), 3);
    EXPECT_EQ(map.Find(ring[0])->next->next, map.Find(ring[0]));
}

TEST(HashMap, Removal)
{
    TestSupport::ErrorCapture errors;
    IntMap map;
    std::vector<std::uint32_t> keys = KeysInBucket(7, 3);
    for (std::uint32_t k : keys)
        map.Insert(k, static_cast<int>(k));
    // Removing the head of the ring pulls the second entry into the home cell.
    EXPECT_TRUE(map.Remove(keys[0]));
    EXPECT_FALSE(map.Contains(keys[0]));
    EXPECT_EQ(map.Get(keys[1]), static_cast<int>(keys[1]));
    EXPECT_EQ(map.Get(keys[2]), static_cast<int>(keys[2]));
    EXPECT_EQ(map.Count(), 2u);
    // The cell freed at the top becomes the free cell again.
    EXPECT_EQ(CellIndex(map, map.FreeCell()), 30);
    EXPECT_EQ(errors.Count(), 0u);

    EXPECT_FALSE(map.Remove(keys[0]));
    EXPECT_FALSE(map.Remove(KeysInBucket(8, 1)[0]));
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Errors()[0], "\nHashMap(459): Could not find key to remove!\n");
    EXPECT_EQ(errors.Errors()[1], "\nHashMap(430): Could not find key to remove!\n");
    EXPECT_EQ(map.Count(), 2u);

    (void)map.Get(keys[0]);
    (void)static_cast<const IntMap&>(map).Get(keys[0]);
    EXPECT_TRUE(errors.Contains("\nHashMap(415): Could not find key in hash map!"));
    EXPECT_TRUE(errors.Contains("\nHashMap(422): Could not find key in hash map!"));
}

TEST(HashMap, ClearStartsTheFreeCellAtTheTopAgain)
{
    IntMap map;
    std::vector<std::uint32_t> keys = KeysInBucket(2, 4);
    for (std::uint32_t k : keys)
        map.Insert(k, 0);
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(CellIndex(map, map.FreeCell()), 31);
    for (std::uint32_t k : keys)
        map.Insert(k, 0);
    EXPECT_EQ(CellIndex(map, map.Find(keys[1])), 31);
    EXPECT_EQ(CellIndex(map, map.Find(keys[2])), 30);
    EXPECT_EQ(CellIndex(map, map.Find(keys[3])), 29);
}

TEST(HashMap, StringKeysAreFoundByRange)
{
    HashMap<String, int> map;
    map.Insert(String::FromCString("alpha"), 1);
    map.Insert(String::FromCString("beta"), 2);
    const char text[] = "xbetax";
    StringRange inner(text + 1, text + 4);
    ASSERT_NE(map.Find(inner), nullptr);
    EXPECT_EQ(map.Find(inner)->value, 2);
    EXPECT_EQ(map.Get(String::FromCString("alpha")), 1);
    EXPECT_EQ(map.Find(StringRange("gamma")), nullptr);
    EXPECT_TRUE(map.Remove(StringRange("alpha")));
    EXPECT_EQ(map.Count(), 1u);
}

// Against the standard map over a long mixed sequence, including the growth and every ring case.
TEST(HashMap, BehavesLikeAMapUnderRandomOperations)
{
    TestSupport::ErrorCapture errors;
    std::mt19937 random(1234);
    {
        HashMap<std::uint32_t, Tracked> map;
        std::unordered_map<std::uint32_t, int> expected;
        for (int step = 0; step < 20000; ++step) {
            std::uint32_t key = random() % 300;
            int value = static_cast<int>(random() % 1000);
            if (random() % 3 == 0) {
                bool present = expected.count(key) != 0;
                EXPECT_EQ(map.Remove(key), present);
                expected.erase(key);
            } else {
                bool overwrite = random() % 2 == 0;
                auto cell = map.Insert(key, Tracked(value), overwrite);
                auto [it, inserted] = expected.emplace(key, value);
                if (!inserted && overwrite)
                    it->second = value;
                EXPECT_EQ(cell->value.value, it->second);
            }
            ASSERT_EQ(map.Count(), expected.size());
            ASSERT_LE(map.Count(), map.BucketCount() / 2 + 1);
        }
        for (const auto& [key, value] : expected)
            EXPECT_EQ(map.Get(key).value, value);
        std::size_t walked = 0;
        const HashMap<std::uint32_t, Tracked>::Cell* previous = nullptr;
        for (const auto& cell : map) {
            EXPECT_EQ(expected.at(cell.key), cell.value.value);
            EXPECT_TRUE(previous == nullptr || previous < &cell);
            previous = &cell;
            ++walked;
        }
        EXPECT_EQ(walked, expected.size());
        EXPECT_EQ(Tracked::live, static_cast<int>(expected.size()));

        HashMap<std::uint32_t, Tracked> copy(map);
        EXPECT_EQ(copy.BucketCount(), map.BucketCount());
        EXPECT_EQ(copy.Count(), map.Count());
        HashMap<std::uint32_t, Tracked> merged;
        merged.Insert(expected.begin()->first, Tracked(-5));
        merged.InsertAll(map);
        EXPECT_EQ(merged.Get(expected.begin()->first).value, expected.begin()->second);
    }
    EXPECT_EQ(Tracked::live, 0);
    // Removals of absent keys were reported, nothing else.
    EXPECT_EQ(errors.Count(), errors.Count("Could not find key to remove!"));
}

TEST(HashMap, AlignedValuesStayAligned)
{
    HashMap<String, Wide> map;
    for (int i = 0; i < 40; ++i)
        map.Insert(String::Format("k%d", 8, i), Wide{{1, 2, 3, 4}});
    for (const auto& cell : map)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&cell.value) % 16, 0u);
}
