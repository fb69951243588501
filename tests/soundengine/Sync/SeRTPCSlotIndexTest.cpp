#include "../Memory/DefaultPoolTest.h"

#include "Sync/SeRTPCSlotIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace SE;

namespace
{
class SlotIndexTest : public DefaultPoolTest
{
};

// Object addresses as the pool hands them out (16- and 64-byte blocks), far apart (pages, and
// strides that share every low bit), and scattered, with the global slot's null among them.
std::vector<uintptr_t> Addresses(const std::string& pattern, SeUInt32 count)
{
    std::vector<uintptr_t> addresses;
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        const uintptr_t base = 0x7f0000000000u;
        if (pattern == "16")
            addresses.push_back(base + 16u * i);
        else if (pattern == "64")
            addresses.push_back(base + 64u * i);
        else if (pattern == "page")
            addresses.push_back(base + 4096u * i);
        else if (pattern == "1M")
            addresses.push_back(base + (uintptr_t{1} << 20) * i);
        else
        {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            addresses.push_back(base + ((seed & 0xFFFFFFFFFull) << 4));
        }
    }
    addresses[count / 2] = 0;
    return addresses;
}
} // namespace

TEST_F(SlotIndexTest, FindsEverySlotsPlaceWhileSlotsAreInsertedAndErasedAnywhere)
{
    // Slots kept sorted by object as a parameter keeps them, each insertion and erasure told to
    // the index; after every step each address of the pattern is looked up against the slots
    // themselves. The slot count climbs past the size at which an index is made and falls back
    // below it, and the larger sizes make the table grow several times.
    for (const std::string pattern : {"16", "64", "page", "1M", "scattered"})
    {
        for (SeUInt32 most : {SeRTPCSlotIndex::MinSlots, SeRTPCSlotIndex::MinSlots + 1, 40u, 300u})
        {
            const std::vector<uintptr_t> universe = Addresses(pattern, 2 * most);
            std::vector<SeRTPCValueSlot> slots;
            SeRTPCSlotIndex index;
            uint32_t seed = 977u * most;
            const SeUInt32 steps = 8 * most;
            for (SeUInt32 step = 0; step < steps; ++step)
            {
                seed = seed * 1664525u + 1013904223u;
                const auto* object = reinterpret_cast<CSeRegisteredObj*>(universe[(seed >> 8) % universe.size()]);
                const auto place = std::lower_bound(slots.begin(), slots.end(), object,
                    [](const SeRTPCValueSlot& slot, const CSeRegisteredObj* key)
                    { return reinterpret_cast<uintptr_t>(slot.gameObj) < reinterpret_cast<uintptr_t>(key); });
                const auto at = static_cast<SeUInt32>(place - slots.begin());
                const bool held = place != slots.end() && place->gameObj == object;
                // Growing in the first half of the steps, shrinking in the second.
                const bool grow = step < steps / 2 ? (seed >> 28) < 12 : (seed >> 28) < 4;
                if (grow && !held && slots.size() < most)
                {
                    slots.insert(place, SeRTPCValueSlot{const_cast<CSeRegisteredObj*>(object), 1.0f});
                    index.Inserted(slots.data(), static_cast<SeUInt32>(slots.size()), at);
                }
                else if (!grow && held)
                {
                    slots.erase(place);
                    index.Erased(slots.data(), static_cast<SeUInt32>(slots.size()), at);
                }
                const std::string where =
                    pattern + " addresses, up to " + std::to_string(most) + " slots, step " + std::to_string(step);
                if (slots.size() >= SeRTPCSlotIndex::MinSlots)
                {
                    ASSERT_TRUE(index.Present()) << where;
                }
                if (!index.Present())
                    continue;
                for (uintptr_t address : universe)
                {
                    const auto* probe = reinterpret_cast<const CSeRegisteredObj*>(address);
                    const auto found = std::find_if(slots.begin(), slots.end(),
                        [probe](const SeRTPCValueSlot& slot) { return slot.gameObj == probe; });
                    const SeUInt32 expected =
                        found == slots.end() ? SeRTPCSlotIndex::NotFound : static_cast<SeUInt32>(found - slots.begin());
                    ASSERT_EQ(index.Find(slots.data(), probe), expected) << where << ", address " << address;
                }
            }
        }
    }
}
