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

namespace
{
// A walk through the random state: draws in one mode or switching between the two, positions taken
// now and then, a clone swapped in part-way, and loop records that run out. Every pick and every
// done flag goes into a fingerprint, so that the exact order of the draws is pinned for each case.
struct RandomWalk
{
    const char* name;
    SeUInt16 length;
    SeUInt16 avoid;
    bool weighted;
    // 0: shuffle only, 1: standard only, n > 1: the mode flips every n picks.
    SeUInt32 modeSwitch;
    // Every takeEvery-th step takes a position instead of drawing (0: never).
    SeUInt32 takeEvery;
    // Loops allowed to a loop record handed to every draw (0: no record).
    SeUInt16 loops;
    SeUInt32 steps;
    uint64_t fingerprint;
};

class RandomWalks : public DefaultPoolTest
{
protected:
    static uint64_t Mix(uint64_t hash, SeUInt32 value)
    {
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
        return hash;
    }

    uint64_t Walk(const RandomWalk& walk)
    {
        CSePlaylist playlist;
        for (SeUInt16 i = 0; i < walk.length; ++i)
            EXPECT_TRUE(
                playlist.Add(0x100u + i, walk.weighted ? 1000u + (i * 7919u) % 90000u : CSePlaylist::DefaultWeight));
        SRand(walk.length * 31u + walk.avoid);
        CSePlaylistRandomInfo first;
        CSePlaylistRandomInfo second;
        EXPECT_TRUE(first.Init(playlist, walk.avoid, walk.weighted));
        CSePlaylistRandomInfo* info = &first;
        SeLoopRecord loop{walk.loops, walk.loops > 0, false};
        uint64_t hash = 0xCBF29CE484222325ull;
        for (SeUInt32 step = 0; step < walk.steps; ++step)
        {
            const auto mode = walk.modeSwitch == 0 ? CSePlaylistRandomInfo::Mode_Shuffle
                : walk.modeSwitch == 1             ? CSePlaylistRandomInfo::Mode_Standard
                : (step / walk.modeSwitch) % 2     ? CSePlaylistRandomInfo::Mode_Standard
                                                   : CSePlaylistRandomInfo::Mode_Shuffle;
            if (step == walk.steps / 3)
            {
                EXPECT_TRUE(second.CopyFrom(first));
                info = &second;
            }
            if (walk.takeEvery && step % walk.takeEvery == walk.takeEvery - 1)
            {
                const SeUInt16 position = static_cast<SeUInt16>((step * 40503u) % (walk.length + 1u));
                info->Take(playlist, mode, position);
                hash = Mix(hash, 0x10000u + position);
                continue;
            }
            bool ok = false;
            const SeUInt16 pick = info->Next(playlist, mode, ok, walk.loops ? &loop : nullptr);
            hash = Mix(hash, pick + (ok ? 0u : 0x20000u));
            if (!ok)
                loop = SeLoopRecord{walk.loops, true, false};
        }
        playlist.Term();
        return hash;
    }
};

const RandomWalk s_walks[] = {
    {"shuffle of one", 1, 1, false, 0, 0, 0, 20, 0xF14B84B8290B8965ull},
    {"shuffle of two", 2, 1, false, 0, 0, 0, 40, 0x1F317180F2AA7E65ull},
    {"shuffle of 64", 64, 1, false, 0, 0, 0, 700, 0xED5E25D49C063127ull},
    {"shuffle of 64 without avoidance", 64, 0, false, 0, 0, 0, 700, 0x89979ADCEF5EA3A2ull},
    {"shuffle of 65 avoiding 5", 65, 5, false, 0, 0, 0, 700, 0x21190D4A6D9C944Eull},
    {"shuffle of 150 avoiding 40", 150, 40, false, 0, 0, 0, 1000, 0x71AE9C3BB4D1EAEAull},
    {"shuffle avoiding all but one", 9, 8, false, 0, 0, 0, 200, 0x7C27040F597D54B6ull},
    {"weighted shuffle", 70, 3, true, 0, 0, 0, 700, 0x94A70066C198E285ull},
    {"standard of 64", 64, 1, false, 1, 0, 0, 700, 0xC5B0EFFA10813D1Full},
    {"standard without avoidance", 64, 0, false, 1, 0, 0, 700, 0xECA15E3FFFDF0412ull},
    {"weighted standard", 70, 4, true, 1, 0, 0, 700, 0xAF56FAE1AA21921Aull},
    {"modes flipping", 64, 3, false, 23, 0, 0, 900, 0xC278D07DD0952CC6ull},
    {"weighted modes flipping", 130, 6, true, 17, 0, 0, 900, 0x5E2BC86BB8D57E7Dull},
    {"shuffle with takes", 64, 2, false, 0, 7, 0, 700, 0x9F9D4BB4C7DB9718ull},
    {"standard with takes", 40, 5, false, 1, 5, 0, 700, 0xEAF21C31691C60ADull},
    {"flipping with takes", 66, 4, true, 29, 11, 0, 900, 0x97D3540BE7E10251ull},
    {"shuffle with loop records", 12, 1, false, 0, 0, 3, 300, 0x17FE5983DFE68F5Dull},
    {"standard with loop records", 12, 2, false, 1, 0, 2, 300, 0x62AEFD87AE9A5FA4ull},
};
} // namespace

TEST_F(RandomWalks, DrawTheSamePositionsInTheSameOrder)
{
    for (const RandomWalk& walk : s_walks)
        EXPECT_EQ(Walk(walk), walk.fingerprint) << walk.name;
}
