// Playlists longer than one word of position bits: the shuffle still plays each item once per
// cycle, and a standard draw that avoids all but one item repeats with the playlist's period.
#include "../Memory/DefaultPoolTest.h"

#include "Hierarchy/Containers/CSePlaylist.h"
#include "Hierarchy/Containers/CSePlaylistIterators.h"
#include "Platform/SeRandom.h"

#include <algorithm>
#include <numeric>
#include <vector>

using namespace SE;

namespace
{
constexpr SeUInt16 Items = 150;

class LongPlaylist : public DefaultPoolTest
{
protected:
    void SetUp() override
    {
        DefaultPoolTest::SetUp();
        for (SeUInt16 i = 0; i < Items; ++i)
            ASSERT_TRUE(m_playlist.Add(0x1000u + i, CSePlaylist::DefaultWeight));
        SRand(9);
    }
    void TearDown() override
    {
        m_playlist.Term();
        EXPECT_EQ(DefaultPoolUsed(), 0u);
        DefaultPoolTest::TearDown();
    }

    std::vector<SeUInt16> Picks(SeUInt16 avoid, CSePlaylistRandomInfo::Mode mode, SeUInt32 count)
    {
        CSePlaylistRandomInfo info;
        EXPECT_TRUE(info.Init(m_playlist, avoid, false));
        std::vector<SeUInt16> picks;
        for (SeUInt32 i = 0; i < count; ++i)
        {
            bool ok = false;
            picks.push_back(info.Next(m_playlist, mode, ok, nullptr));
            EXPECT_TRUE(ok);
        }
        return picks;
    }

    CSePlaylist m_playlist;
};
} // namespace

TEST_F(LongPlaylist, ShuffleCyclesArePermutations)
{
    const std::vector<SeUInt16> picks = Picks(1, CSePlaylistRandomInfo::Mode_Shuffle, 3 * Items);
    std::vector<SeUInt16> all(Items);
    std::iota(all.begin(), all.end(), SeUInt16{0});
    for (SeUInt32 cycle = 0; cycle < 3; ++cycle)
    {
        std::vector<SeUInt16> items(picks.begin() + cycle * Items, picks.begin() + (cycle + 1) * Items);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, all) << "cycle " << cycle;
        if (cycle > 0)
        {
            EXPECT_NE(picks[cycle * Items], picks[cycle * Items - 1]);
        }
    }
}

TEST_F(LongPlaylist, AvoidingAllButOneRepeatsWithThePlaylistsPeriod)
{
    const std::vector<SeUInt16> picks = Picks(Items - 1, CSePlaylistRandomInfo::Mode_Standard, 3 * Items);
    for (size_t i = Items; i < picks.size(); ++i)
        EXPECT_EQ(picks[i], picks[i - Items]) << i;
    std::vector<SeUInt16> first(picks.begin(), picks.begin() + Items);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::unique(first.begin(), first.end()), first.end());
}

TEST_F(LongPlaylist, StandardDrawsNeverRepeatWithinTheAvoidedWindow)
{
    // Histories that outgrow their first allocation and wrap round many times.
    for (const SeUInt16 avoid : {SeUInt16{1}, SeUInt16{6}, SeUInt16{40}, SeUInt16{Items - 2}})
    {
        const std::vector<SeUInt16> picks = Picks(avoid, CSePlaylistRandomInfo::Mode_Standard, 4 * Items);
        for (size_t i = 0; i < picks.size(); ++i)
        {
            for (size_t j = i + 1; j < picks.size() && j <= i + avoid; ++j)
                ASSERT_NE(picks[i], picks[j]) << "avoid " << avoid << ", picks " << i << " and " << j;
        }
    }
}

TEST_F(LongPlaylist, AStateCopiedMidCycleDrawsWhatTheOriginalDraws)
{
    for (const auto mode : {CSePlaylistRandomInfo::Mode_Shuffle, CSePlaylistRandomInfo::Mode_Standard})
    {
        CSePlaylistRandomInfo original;
        ASSERT_TRUE(original.Init(m_playlist, 5, false));
        bool ok = true;
        for (SeUInt16 i = 0; i < Items + 37; ++i)
            original.Next(m_playlist, mode, ok, nullptr);
        CSePlaylistRandomInfo copy;
        ASSERT_TRUE(copy.CopyFrom(original));
        for (SeUInt16 i = 0; i < 2 * Items; ++i)
        {
            SRand(1000u + i);
            const SeUInt16 expected = original.Next(m_playlist, mode, ok, nullptr);
            SRand(1000u + i);
            ASSERT_EQ(copy.Next(m_playlist, mode, ok, nullptr), expected) << "mode " << int(mode) << ", pick " << i;
        }
    }
}

TEST_F(LongPlaylist, ATakenPositionLeavesTheHistoryAndIsAvoidedAsAPick)
{
    CSePlaylistRandomInfo info;
    ASSERT_TRUE(info.Init(m_playlist, 3, false));
    bool ok = true;
    std::vector<SeUInt16> recent;
    for (int i = 0; i < 3; ++i)
        recent.push_back(info.Next(m_playlist, CSePlaylistRandomInfo::Mode_Standard, ok, nullptr));
    // The oldest of the three is taken again: the two others and it are now the avoided ones.
    info.Take(m_playlist, CSePlaylistRandomInfo::Mode_Standard, recent[0]);
    for (int i = 0; i < 200; ++i)
    {
        const SeUInt16 pick = info.Next(m_playlist, CSePlaylistRandomInfo::Mode_Standard, ok, nullptr);
        for (SeUInt16 avoided : recent)
            ASSERT_NE(pick, avoided) << "pick " << i;
        recent.erase(recent.begin());
        recent.push_back(pick);
    }
}

TEST_F(LongPlaylist, StandardDrawsReachEveryPositionAlike)
{
    // 200 draws per position on average, with and without an avoided window: each position is
    // drawn, and none far more or less often than the others.
    for (const SeUInt16 avoid : {SeUInt16{0}, SeUInt16{3}})
    {
        const std::vector<SeUInt16> picks = Picks(avoid, CSePlaylistRandomInfo::Mode_Standard, 200 * Items);
        std::vector<SeUInt32> counts(Items, 0);
        for (SeUInt16 pick : picks)
            ++counts[pick];
        const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
        EXPECT_GT(*least, 120u) << "avoid " << avoid << ", position " << (least - counts.begin());
        EXPECT_LT(*most, 280u) << "avoid " << avoid << ", position " << (most - counts.begin());
    }
}
