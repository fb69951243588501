// Playlists longer than one word of position bits: the shuffle still plays each item once per
// cycle, and a standard draw that avoids all but one item repeats with the playlist's period.
#include "../Memory/DefaultPoolTest.h"

#include "Hierarchy/Containers/CSePlaylist.h"
#include "Hierarchy/Containers/CSePlaylistIterators.h"
#include "Platform/SeRandom.h"

#include <algorithm>
#include <numeric>
#include <set>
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
// now and then, a clone swapped in part-way, and loop records that run out. Each walk is checked
// against what every draw must satisfy, whatever the random numbers: no pick among the positions
// avoided (the latest picks and takes), a shuffle plays each position once per cycle, and a loop
// record runs out exactly when its cycles are used up.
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
};

// The plain model the walks are checked against: the window of avoided positions, and, for walks
// that only draw, the cycles (a cycle ends once every position has been picked in it) and the
// loop record they use up.
struct WalkModel
{
    explicit WalkModel(const RandomWalk& walk)
        : length(walk.length),
          // Shuffle avoids at least the last pick; neither mode can avoid every position.
          window(std::min<SeUInt32>(
              walk.modeSwitch == 1 ? walk.avoid : std::max<SeUInt16>(walk.avoid, 1), walk.length - 1u)),
          loops(walk.loops), remaining(walk.loops)
    {
    }

    bool Avoided(SeUInt16 position) const
    {
        return std::find(history.begin(), history.end(), position) != history.end();
    }
    void Remember(SeUInt16 position)
    {
        history.erase(std::remove(history.begin(), history.end(), position), history.end());
        history.push_back(position);
        while (history.size() > window)
            history.erase(history.begin());
    }
    // Whether the next draw finds its loop record used up, counting the cycle it starts; a draw
    // that finds it used up starts no cycle, and the next one with a new record counts again.
    bool RunsOut()
    {
        if (played.size() < length)
            return false;
        if (remaining == 1)
            return true;
        --remaining;
        played.clear();
        return false;
    }

    SeUInt32 length;
    SeUInt32 window;
    SeUInt16 loops;
    SeUInt16 remaining;
    std::vector<SeUInt16> history;
    std::set<SeUInt16> played;
};

class RandomWalks : public DefaultPoolTest
{
protected:
    void Walk(const RandomWalk& walk)
    {
        SCOPED_TRACE(walk.name);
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
        WalkModel model(walk);
        // Cycles and loops are followed only where nothing but draws in one mode change them.
        const bool cycles = walk.takeEvery == 0 && walk.modeSwitch <= 1;
        SeUInt32 ranOut = 0;
        for (SeUInt32 step = 0; step < walk.steps; ++step)
        {
            const auto mode = walk.modeSwitch == 0 ? CSePlaylistRandomInfo::Mode_Shuffle
                : walk.modeSwitch == 1             ? CSePlaylistRandomInfo::Mode_Standard
                : (step / walk.modeSwitch) % 2     ? CSePlaylistRandomInfo::Mode_Standard
                                                   : CSePlaylistRandomInfo::Mode_Shuffle;
            if (step == walk.steps / 3)
            {
                ASSERT_TRUE(second.CopyFrom(first));
                info = &second;
            }
            if (walk.takeEvery && step % walk.takeEvery == walk.takeEvery - 1)
            {
                // Now and then a position past the end, which is ignored.
                const SeUInt16 position = static_cast<SeUInt16>((step * 40503u) % (walk.length + 1u));
                info->Take(playlist, mode, position);
                if (position < walk.length)
                    model.Remember(position);
                continue;
            }
            const bool runsOut = cycles && walk.loops > 0 && model.RunsOut();
            if (cycles && walk.loops == 0 && model.played.size() == walk.length)
                model.played.clear();
            bool ok = false;
            const SeUInt16 pick = info->Next(playlist, mode, ok, walk.loops ? &loop : nullptr);
            if (cycles && walk.loops > 0)
            {
                ASSERT_EQ(ok, !runsOut) << "step " << step;
            }
            if (!ok)
            {
                ++ranOut;
                loop = SeLoopRecord{walk.loops, true, false};
                model.remaining = walk.loops;
                continue;
            }
            ASSERT_LT(pick, walk.length) << "step " << step;
            ASSERT_FALSE(model.Avoided(pick))
                << "step " << step << " picked " << pick << ", one of the last " << model.window;
            if (cycles && mode == CSePlaylistRandomInfo::Mode_Shuffle)
            {
                ASSERT_FALSE(model.played.count(pick)) << "step " << step << ": " << pick << " twice in a cycle";
            }
            model.played.insert(pick);
            model.Remember(pick);
        }
        if (walk.loops > 0)
        {
            EXPECT_GT(ranOut, 0u) << "the loop record never ran out";
        }
        playlist.Term();
    }
};

const RandomWalk s_walks[] = {
    {"shuffle of one", 1, 1, false, 0, 0, 0, 20},
    {"shuffle of two", 2, 1, false, 0, 0, 0, 40},
    {"shuffle of 64", 64, 1, false, 0, 0, 0, 700},
    {"shuffle of 64 without avoidance", 64, 0, false, 0, 0, 0, 700},
    {"shuffle of 65 avoiding 5", 65, 5, false, 0, 0, 0, 700},
    {"shuffle of 150 avoiding 40", 150, 40, false, 0, 0, 0, 1000},
    {"shuffle avoiding all but one", 9, 8, false, 0, 0, 0, 200},
    {"weighted shuffle", 70, 3, true, 0, 0, 0, 700},
    {"standard of 64", 64, 1, false, 1, 0, 0, 700},
    {"standard without avoidance", 64, 0, false, 1, 0, 0, 700},
    {"weighted standard", 70, 4, true, 1, 0, 0, 700},
    {"modes flipping", 64, 3, false, 23, 0, 0, 900},
    {"weighted modes flipping", 130, 6, true, 17, 0, 0, 900},
    {"shuffle with takes", 64, 2, false, 0, 7, 0, 700},
    {"standard with takes", 40, 5, false, 1, 5, 0, 700},
    {"flipping with takes", 66, 4, true, 29, 11, 0, 900},
    {"shuffle with loop records", 12, 1, false, 0, 0, 3, 300},
    {"standard with loop records", 12, 2, false, 1, 0, 2, 300},
};
} // namespace

TEST_F(RandomWalks, NeverPickAnAvoidedPositionAndUseUpTheirLoopsWithTheirCycles)
{
    for (const RandomWalk& walk : s_walks)
        Walk(walk);
}

TEST_F(RandomWalks, WeightedStandardDrawsFollowTheWeights)
{
    // Weights 1 : 2 : 3 : 4 and nothing avoided: each position's share of 40,000 draws is its
    // weight's share of the total.
    CSePlaylist playlist;
    const SeUInt32 weights[] = {10000, 20000, 30000, 40000};
    for (SeUInt32 i = 0; i < 4; ++i)
        ASSERT_TRUE(playlist.Add(0x100u + i, weights[i]));
    SRand(5);
    CSePlaylistRandomInfo info;
    ASSERT_TRUE(info.Init(playlist, 0, true));
    std::vector<SeUInt32> counts(4, 0);
    constexpr SeUInt32 Draws = 40000;
    for (SeUInt32 i = 0; i < Draws; ++i)
    {
        bool ok = false;
        const SeUInt16 pick = info.Next(playlist, CSePlaylistRandomInfo::Mode_Standard, ok, nullptr);
        ASSERT_TRUE(ok);
        ASSERT_LT(pick, 4u);
        ++counts[pick];
    }
    for (SeUInt32 i = 0; i < 4; ++i)
        EXPECT_NEAR(static_cast<double>(counts[i]) / Draws, 0.1 * (i + 1), 0.015) << "position " << i;
    playlist.Term();
}
