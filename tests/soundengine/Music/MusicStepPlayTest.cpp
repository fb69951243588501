// Step groups heard over many plays of their playlist: each play of the container sounds one
// child, the next one its group chooses, so the order runs on from one play to the next and
// random groups keep their avoid-repeat and shuffle promises across plays. What a play only
// scheduled ahead while it was set up counts once that play is kept.
#include "MusicPlayFixture.h"

#include "Music/Nodes/CSeMusicPlaylistNode.h"

#include <set>

namespace MusicStepPlayTestCases
{

namespace
{
constexpr SeUniqueID FirstSegment = 0x560;
constexpr SeUniqueID FirstTrack = 0x660;
constexpr SeUniqueID FirstMedia = 0x3160;
} // namespace

class MusicStepPlayTest : public MusicPlayTest
{
protected:
    // A playlist whose root is a group of the type given over count one-bar segments, each with its
    // own tone (1000 Hz, 1250 Hz ...), and the event that plays it.
    void LoadGroup(uint32_t groupType, uint32_t count, uint16_t avoidRepeat = 0, uint8_t randomMode = 0)
    {
        BankDescription bank;
        std::vector<uint32_t> children;
        std::vector<BankPlaylistItem> leaves;
        for (uint32_t i = 0; i < count; ++i)
        {
            bank.items.push_back(
                BankMusicItems::MusicTrack(FirstTrack + i, ToneTrack(FirstMedia + i, {ToneClip(0, 2000.0)})));
            bank.items.push_back(Segment(FirstSegment + i, 2000.0, {0.0, 2000.0}, {FirstTrack + i}));
            bank.media.push_back({FirstMedia + i, Tone(Frequency(i), 96000)});
            children.push_back(FirstSegment + i);
            leaves.push_back(BankPlaylistItem::Segment(FirstSegment + i));
        }
        BankPlaylistItem root = BankPlaylistItem::Group(groupType, leaves);
        root.avoidRepeat = avoidRepeat;
        root.randomMode = randomMode;
        bank.items.push_back(
            BankMusicItems::MusicPlaylist(Playlist, MusicNode(Meter120(), children), {BankMusicRule{}}, root));
        bank.items.push_back(BankItems::PlayAction(0x412, Playlist));
        bank.items.push_back(BankWriter::EventItem(PlayList, {0x412}));
        ASSERT_EQ(Load("Steps", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
    }

    static double Frequency(uint32_t index) { return 1000.0 + 250.0 * index; }

    // Plays the playlist plays times, each until its first voice sounds, then stops it: the index
    // of the child each play sounded, -1 for a play that sounded none or more than one.
    std::vector<int> ChildOfEachPlay(int plays)
    {
        LEngine::SetRecorder(&m_log);
        std::vector<int> children;
        for (int i = 0; i < plays; ++i)
        {
            const std::vector<std::pair<SeUniqueID, int64_t>> starts = StartsOfOnePlay(PlayList);
            children.push_back(starts.size() == 1 ? static_cast<int>(starts[0].first - FirstTrack) : -1);
        }
        return children;
    }
};

TEST_F(MusicStepPlayTest, ASequenceStepPlaylistPlaysItsChildrenInTurnOnePerPlay)
{
    LoadGroup(SePlaylistItem::SequenceStep, 3);
    const std::vector<int> children = ChildOfEachPlay(30);
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i], static_cast<int>(i % 3)) << i;
    // The next play is heard with its child's tone, through real voices.
    LEngine::SetRecorder(nullptr);
    Post(PlayList, 0);
    ASSERT_TRUE(Pump(30));
    const RenderedWav wav = StopAndRead();
    const size_t start = static_cast<size_t>(m_firstFrame) * CSeAudioClock::FrameLength;
    ASSERT_GT(wav.Frames(), start + 4096 + 16384);
    EXPECT_NEAR(wav.Pitch(0, start + 4096, start + 4096 + 16384), Frequency(0), 5.0) << "the 31st play: child 0";
}

TEST_F(MusicStepPlayTest, ARandomStepPlaylistNeverRepeatsAChildWithinItsAvoidCountAcrossPlays)
{
    LoadGroup(SePlaylistItem::RandomStep, 3, 2);
    const std::vector<int> children = ChildOfEachPlay(30);
    for (size_t i = 0; i < children.size(); ++i)
    {
        ASSERT_GE(children[i], 0) << i;
        for (size_t back = 1; back <= 2 && back <= i; ++back)
            EXPECT_NE(children[i], children[i - back]) << i;
    }
}

TEST_F(MusicStepPlayTest, AShuffleStepPlaylistPlaysAPermutationEachCycleOfPlays)
{
    LoadGroup(SePlaylistItem::RandomStep, 4, 1, 1);
    const std::vector<int> children = ChildOfEachPlay(32);
    for (size_t cycle = 0; cycle < 8; ++cycle)
    {
        const std::set<int> seen(
            children.begin() + static_cast<long>(cycle * 4), children.begin() + static_cast<long>(cycle * 4 + 4));
        EXPECT_EQ(seen.size(), 4u) << cycle;
        EXPECT_EQ(seen.count(-1), 0u) << cycle;
    }
}

} // namespace MusicStepPlayTestCases
