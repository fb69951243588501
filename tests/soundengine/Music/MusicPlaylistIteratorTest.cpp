// The playlist iterator over playlists read from a bank: step groups choose one child per play of
// the container and carry their choices from one play to the next; random groups keep their
// avoid-repeat and shuffle promises.
#include "MusicTestSupport.h"

#include "Music/CSeMusicPlaylistIterator.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"

#include <algorithm>
#include <set>

namespace MusicPlaylistIteratorTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID FirstSegment = 0x500;
constexpr SeUniqueID Playlist = 0x520;
constexpr SeUniqueID FirstItem = 0x900;
} // namespace

class MusicPlaylistIteratorTest : public MusicTest
{
protected:
    // A playlist over count segments whose root is a group of the type given.
    void LoadGroup(
        uint32_t groupType, uint32_t count, uint16_t avoidRepeat = 0, uint8_t randomMode = 0, uint16_t loopCount = 1)
    {
        std::vector<BankItem> items;
        std::vector<uint32_t> children;
        std::vector<BankPlaylistItem> leaves;
        for (uint32_t i = 0; i < count; ++i)
        {
            items.push_back(Segment(FirstSegment + i, 1000.0, {0.0, 500.0}));
            children.push_back(FirstSegment + i);
            leaves.push_back(BankPlaylistItem::Segment(FirstSegment + i, 1, FirstItem + i));
        }
        BankPlaylistItem root = BankPlaylistItem::Group(groupType, leaves, loopCount);
        root.avoidRepeat = avoidRepeat;
        root.randomMode = randomMode;
        items.push_back(BankMusicItems::MusicPlaylist(Playlist, MusicNode(Meter120(), children), {}, root));
        ASSERT_EQ(LoadItems("List", items), SE_Success);
    }

    // The first segment of each of plays plays of the container, as indexes.
    static std::vector<int> FirstOfEachPlay(int plays)
    {
        auto* node = Node<CSeMusicPlaylistNode>(Playlist);
        std::vector<int> firsts;
        Locked(
            [&]
            {
                for (int i = 0; i < plays; ++i)
                {
                    CSeMusicPlaylistIterator it(node->Root());
                    EXPECT_EQ(it.Start(), SE_Success);
                    firsts.push_back(static_cast<int>(it.CurrentSegment() - FirstSegment));
                }
            });
        Drop(node);
        return firsts;
    }
};

TEST_F(MusicPlaylistIteratorTest, ASequenceStepGroupContinuesWhereTheLastPlayStopped)
{
    LoadGroup(SePlaylistItem::SequenceStep, 3);
    const std::vector<int> firsts = FirstOfEachPlay(30);
    for (size_t i = 0; i < firsts.size(); ++i)
        EXPECT_EQ(firsts[i], static_cast<int>(i % 3)) << i;
}

TEST_F(MusicPlaylistIteratorTest, ARandomStepGroupNeverRepeatsWithinItsAvoidCount)
{
    LoadGroup(SePlaylistItem::RandomStep, 3, 2);
    const std::vector<int> firsts = FirstOfEachPlay(30);
    for (size_t i = 0; i < firsts.size(); ++i)
    {
        ASSERT_GE(firsts[i], 0);
        ASSERT_LT(firsts[i], 3);
        for (size_t back = 1; back <= 2 && back <= i; ++back)
            EXPECT_NE(firsts[i], firsts[i - back]) << i;
    }
}

TEST_F(MusicPlaylistIteratorTest, AShuffleStepGroupPlaysAPermutationEachCycle)
{
    LoadGroup(SePlaylistItem::RandomStep, 4, 1, 1);
    const std::vector<int> firsts = FirstOfEachPlay(32);
    for (size_t cycle = 0; cycle < 8; ++cycle)
    {
        const std::set<int> seen(
            firsts.begin() + static_cast<long>(cycle * 4), firsts.begin() + static_cast<long>(cycle * 4 + 4));
        EXPECT_EQ(seen.size(), 4u) << cycle;
    }
}

TEST_F(MusicPlaylistIteratorTest, AContinuousSequenceWalksItsLoopsThenEnds)
{
    LoadGroup(SePlaylistItem::SequenceContinuous, 2);
    auto* node = Node<CSeMusicPlaylistNode>(Playlist);
    std::vector<int> walk;
    Locked(
        [&]
        {
            CSeMusicPlaylistIterator it(node->Root());
            EXPECT_EQ(it.Start(), SE_Success);
            for (int guard = 0; it.HasCurrent() && guard < 10; ++guard)
            {
                walk.push_back(static_cast<int>(it.CurrentSegment() - FirstSegment));
                it.Advance();
            }
        });
    Drop(node);
    EXPECT_EQ(walk, (std::vector<int>{0, 1}));
}

TEST_F(MusicPlaylistIteratorTest, AWalkSentToAnItemOfARandomGroupCountsItAsThatGroupsPick)
{
    // A random group of 3 that avoids its last 2 picks, looping for ever: after a seek to an item
    // (as a switch rule into the playlist makes), the next two choices are the two others.
    LoadGroup(SePlaylistItem::RandomContinuous, 3, 2, 0, 0);
    auto* node = Node<CSeMusicPlaylistNode>(Playlist);
    Locked(
        [&]
        {
            for (int i = 0; i < 30; ++i)
            {
                const int sought = i % 3;
                CSeMusicPlaylistIterator it(node->Root());
                ASSERT_EQ(it.Start(), SE_Success);
                ASSERT_EQ(it.SeekToItem(FirstItem + static_cast<SeUniqueID>(sought)), SE_Success);
                ASSERT_EQ(static_cast<int>(it.CurrentSegment() - FirstSegment), sought);
                it.Advance();
                const int next = static_cast<int>(it.CurrentSegment() - FirstSegment);
                it.Advance();
                const int after = static_cast<int>(it.CurrentSegment() - FirstSegment);
                EXPECT_NE(next, sought) << i;
                EXPECT_NE(after, sought) << i;
                EXPECT_NE(after, next) << i;
            }
        });
    Drop(node);
}

} // namespace MusicPlaylistIteratorTestCases
