// Music switches heard: a switch container follows its group on the music's game object and hands
// over from the child playing to the new one at the sync point its rule allows, through a
// transition segment when the rule has one. Each segment's tone has its own pitch, so each is
// found by its voice's first sample.
#include "MusicPlayFixture.h"

#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"

namespace MusicSwitchTestCases
{

namespace
{
constexpr SeUniqueID Switch = 0x540;
constexpr SeUniqueID SegmentT = 0x502;
constexpr SeUniqueID TrackT = 0x602;
constexpr SeUniqueID MediaT = 0x3103;
constexpr SeUniqueID PlaySwitch = 0x712;
constexpr SeUniqueID SegmentS = 0x503;
constexpr SeUniqueID TrackS = 0x603;
constexpr SeUniqueID MediaS = 0x3104;
constexpr SeTriggerID Hit = 0x61;
constexpr SeUniqueID PlaylistTB = 0x521;
constexpr SeUniqueID ItemB = 0x902;
constexpr SeUniqueID PlayTB = 0x714;
constexpr SeStateGroupID Mood = 0x79;
constexpr SeStateID Quiet = 0x1001;
constexpr SeSwitchGroupID Group = 0x77;
constexpr SeSwitchStateID ValueA = 0x81;
constexpr SeSwitchStateID ValueB = 0x82;
constexpr SeSwitchStateID ValueNone = 0x83;
// The frame, counted from the music's start, in which the switch changes: inside A's first bar.
constexpr SeUInt32 ChangeFrame = 40;
} // namespace

class MusicSwitchTest : public MusicPlayTest
{
protected:
    // A switch over segments A and B (1000 and 500 Hz, both with their pre-entry played), the
    // one-bar transition segment T (750 Hz), the rule given from A to anything (the music enters
    // from silence at once), the state group Mood that A and B take at their exit cues, the
    // switch's stinger S (one beat, 1500 Hz) at the next user cue,
    // which may wait for the next segment, and the event that plays the switch with the group at
    // A. With aLoops, A plays for ever in a playlist of its own, the switch's child in its place;
    // with bInPlaylist, B is the second item of a playlist T B (a group of the type given, played
    // alone by the event PlayTB), the child of B's value.
    void LoadSwitch(BankMusicRule rule, bool continuePlay = false, bool aLoops = false, bool bInPlaylist = false,
        uint32_t tbGroupType = SePlaylistItem::SequenceContinuous)
    {
        BankMusicRule enter;
        enter.syncType = SeMusicSync_Immediate;
        enter.playPreEntry = true;
        rule.source = aLoops ? Playlist : SegmentA;
        rule.playPreEntry = true;
        Locked([] { return g_pStateGroupMgr->AddStateGroup(Mood); });
        BankDescription bank;
        for (const auto& [track, media] : {std::pair{TrackA, MediaA}, std::pair{TrackB, MediaB}})
        {
            BankMusicTrack tone = ToneTrack(media, {ToneClip(0, DurationMs)});
            tone.params.stateGroups = {{Mood, SeMusicSync_ExitCue, {}}};
            bank.items.push_back(BankMusicItems::MusicTrack(track, tone));
        }
        bank.items.push_back(BankMusicItems::MusicTrack(TrackT, ToneTrack(MediaT, {ToneClip(0, 2000.0)})));
        bank.items.push_back(Segment(SegmentA, DurationMs, CuesMs, {TrackA}));
        bank.items.push_back(Segment(SegmentB, DurationMs, m_bCuesMs, {TrackB}));
        bank.items.push_back(Segment(SegmentT, 2000.0, {0.0, 2000.0}, {TrackT}));
        bank.items.push_back(BankMusicItems::MusicTrack(TrackS, ToneTrack(MediaS, {ToneClip(0, 500.0)})));
        bank.items.push_back(Segment(SegmentS, 500.0, {0.0, 500.0}, {TrackS}));
        BankMusicSwitch map;
        map.groupId = Group;
        map.continuePlay = continuePlay;
        const SeUniqueID a = aLoops ? Playlist : SegmentA;
        const SeUniqueID b = bInPlaylist ? PlaylistTB : SegmentB;
        map.map = {{ValueA, a}, {ValueB, b}};
        if (bInPlaylist)
            bank.items.push_back(BankMusicItems::MusicPlaylist(PlaylistTB, MusicNode(Meter120(), {SegmentT, SegmentB}),
                {BankMusicRule{}},
                BankPlaylistItem::Group(tbGroupType,
                    {BankPlaylistItem::Segment(SegmentT, 1, 0x901), BankPlaylistItem::Segment(SegmentB, 1, ItemB)})));
        if (bInPlaylist)
        {
            bank.items.push_back(BankItems::PlayAction(0x415, PlaylistTB));
            bank.items.push_back(BankWriter::EventItem(PlayTB, {0x415}));
        }
        if (aLoops)
            bank.items.push_back(BankMusicItems::MusicPlaylist(Playlist, MusicNode(Meter120(), {SegmentA}),
                {BankMusicRule{}}, BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA, 0)}, 0)));
        const std::vector<uint32_t> children = {a, b};
        bank.items.push_back(BankMusicItems::MusicSwitch(Switch,
            MusicNode(Meter120(), children, {{Hit, SegmentS, SeMusicSync_NextUserCue, 0, 0, 1}}), {enter, rule}, map));
        bank.items.push_back(BankItems::PlayAction(0x413, Switch));
        bank.items.push_back(BankWriter::EventItem(PlaySwitch, {0x413}));
        bank.media = {{MediaA, Tone(1000.0, DurationSamples)}, {MediaB, Tone(500.0, DurationSamples)},
            {MediaT, Tone(750.0, 96000)}, {MediaS, Tone(1500.0, 24000)}};
        ASSERT_EQ(Load("Switch", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
        ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueA, Object), SE_Success);
        ASSERT_TRUE(Flush());
    }

    // Plays the switch with the callback flags given, lets it run to the change frame and changes
    // the group there.
    void PlayAndChange(SeSwitchStateID value, SeUInt32 flags = 0)
    {
        LEngine::SetRecorder(&m_log);
        Post(PlaySwitch, flags);
        ASSERT_TRUE(Pump(ChangeFrame));
        ASSERT_EQ(SoundEngine::SetSwitch(Group, value, Object), SE_Success);
        ASSERT_TRUE(Flush());
        m_changeSample = static_cast<int64_t>(Frame() - m_firstFrame) * CSeAudioClock::FrameLength;
    }

    // The gain the sound's first voice had in the frame holding the sample; -1 when it had none.
    float GainAt(SeUniqueID sound, int64_t sample)
    {
        for (const RecordedVoiceFrame& f : m_log.Frames(sound))
        {
            const int64_t at = static_cast<int64_t>(f.frame - m_firstFrame) * CSeAudioClock::FrameLength;
            if (at <= sample && sample < at + CSeAudioClock::FrameLength)
                return f.gain;
        }
        return -1.0f;
    }

    int64_t m_changeSample = 0;
    // B's cues, as A's unless a test gives others (their ids count from 0xC0 in order).
    std::vector<double> m_bCuesMs = CuesMs;
};

struct SyncCase
{
    SeUInt32 syncType;
    int64_t entryOfB; // on A's timeline, A's first sample at 0
};

class MusicSwitchSyncTest : public MusicSwitchTest, public testing::WithParamInterface<SyncCase>
{
};

// The change is made in A's first bar, near sample 41,000: the next beat after it and B's
// look-ahead of its 500 ms pre-entry is at 72,000.
INSTANTIATE_TEST_SUITE_P(Rules, MusicSwitchSyncTest,
    testing::Values(SyncCase{SeMusicSync_NextBar, 120000}, SyncCase{SeMusicSync_NextBeat, 72000},
        SyncCase{SeMusicSync_NextUserCue, UserCue}, SyncCase{SeMusicSync_ExitCue, Exit}));

TEST_P(MusicSwitchSyncTest, TheSwitchEntersItsFirstChildFromSilenceAndHandsOverAtTheRulesSyncPoint)
{
    const SyncCase c = GetParam();
    BankMusicRule rule;
    rule.syncType = c.syncType;
    LoadSwitch(rule);
    PlayAndChange(ValueB, SeCallback_MusicSyncPoint);
    ASSERT_TRUE(Pump(260 - ChangeFrame));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{0});
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{c.entryOfB - Entry}) << "B's pre-entry, then its entry";
    // Each hand-over is told in the frame holding it: A's from silence, then B's.
    std::vector<SeUInt32> handOvers;
    for (const Notification& n : Notifications())
        if (n.type == SeCallback_MusicSyncPoint)
            handOvers.push_back(n.frame);
    EXPECT_EQ(handOvers, (std::vector<SeUInt32>{FrameOf(Entry), FrameOf(static_cast<uint32_t>(c.entryOfB))}));
    // A stops at the sync point (at its exit it plays its post-exit out).
    const int64_t stop = c.syncType == SeMusicSync_ExitCue ? DurationSamples : c.entryOfB;
    EXPECT_GT(GainAt(TrackA, stop - 2048), 0.0f);
    EXPECT_LT(GainAt(TrackA, stop + 2048), 0.0f) << "no voice of A after its stop";
    StopAndRead();
}

TEST_F(MusicSwitchTest, AnImmediateRuleHandsOverInTheFrameThatRunsTheChange)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_Immediate;
    LoadSwitch(rule);
    PlayAndChange(ValueB);
    ASSERT_TRUE(Pump(60));
    const std::vector<int64_t> b = StartsOf(TrackB);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0] % CSeAudioClock::FrameLength, 0) << "the first sample of a frame";
    EXPECT_GE(b[0], m_changeSample - CSeAudioClock::FrameLength);
    EXPECT_LE(b[0], m_changeSample + CSeAudioClock::FrameLength);
    StopAndRead();
}

TEST_F(MusicSwitchTest, ATransitionSegmentEntersAtTheSyncPointAndTheDestinationAtItsExit)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    rule.hasTransitionSegment = true;
    rule.transitionSegmentId = SegmentT;
    LoadSwitch(rule);
    PlayAndChange(ValueB);
    ASSERT_TRUE(Pump(260 - ChangeFrame));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{0});
    EXPECT_EQ(StartsOf(TrackT), std::vector<int64_t>{120000});
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{216000 - Entry}) << "B enters at T's exit";
    EXPECT_LT(GainAt(TrackA, 120000 + 2048), 0.0f);
    StopAndRead();
}

TEST_F(MusicSwitchTest, AValueWithoutChildFadesTheMusicOutAndLeavesSilence)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    rule.fadeOut = {500, 4, 0};
    LoadSwitch(rule);
    PlayAndChange(ValueNone);
    ASSERT_TRUE(Pump(300 - ChangeFrame));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{0});
    EXPECT_TRUE(StartsOf(TrackB).empty());
    // The fade ends at the bar at 120,000, where the silence takes over.
    EXPECT_FLOAT_EQ(GainAt(TrackA, 90000), 1.0f);
    EXPECT_NEAR(GainAt(TrackA, 108000), 0.5f, 0.05f);
    EXPECT_LT(GainAt(TrackA, 120000 + 2048), 0.0f);
    EXPECT_EQ(LiveVoices(), 0u);
    StopAndRead();
}

TEST_F(MusicSwitchTest, ContinueToPlayKeepsThePlayingChildAndTurnsItsFadeBack)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    rule.fadeOut = {1000, 4, 0};
    LoadSwitch(rule, true);
    PlayAndChange(ValueB);
    // The fade toward B's bar at 120,000 began at 72,000; back to A in the middle of it.
    ASSERT_TRUE(Pump(80 - ChangeFrame));
    EXPECT_LT(GainAt(TrackA, 80000), 1.0f);
    ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueA, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(120));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{0}) << "A is kept, not started again";
    EXPECT_TRUE(StartsOf(TrackB).empty());
    EXPECT_FLOAT_EQ(GainAt(TrackA, 200000), 1.0f) << "A's fade turned back and it plays to its end";
    StopAndRead();
}

TEST_F(MusicSwitchTest, ASyncPointThatNeverComesDropsTheDestinationAndTheSourcePlaysOn)
{
    // A loops for ever in a playlist; the rule waits for a cue no segment has.
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextUserCue;
    rule.sourceCueFilter = 0xBAD;
    LoadSwitch(rule, false, true);
    PlayAndChange(ValueB);
    ASSERT_TRUE(Pump(260 - ChangeFrame)) << "the audio thread keeps rendering";
    EXPECT_TRUE(StartsOf(TrackB).empty());
    EXPECT_EQ(StartsOf(TrackA).size(), 2u) << "A at 0 and again at its exit";
    EXPECT_GT(GainAt(TrackA, 200000), 0.0f);
    StopAndRead();
}

TEST_F(MusicSwitchTest, TwoSearchesThatFailInOneFrameOnALoopingPlaylistLeaveItPlayingOn)
{
    // Two changes run in the same frame, each searching A's endless playlist for a cue no segment
    // has: both destinations are dropped, and the playlist goes on as before.
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextUserCue;
    rule.sourceCueFilter = 0xBAD;
    LoadSwitch(rule, false, true);
    LEngine::SetRecorder(&m_log);
    Post(PlaySwitch, 0);
    ASSERT_TRUE(Pump(ChangeFrame));
    ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueB, Object), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueNone, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(260 - ChangeFrame)) << "the audio thread keeps rendering";
    EXPECT_TRUE(StartsOf(TrackB).empty());
    EXPECT_EQ(StartsOf(TrackA).size(), 2u) << "A at 0 and again at its exit";
    EXPECT_GT(GainAt(TrackA, 200000), 0.0f) << "no change faded it";
    EXPECT_GT(GainAt(TrackA, 240000), 0.0f);
    StopAndRead();
}

TEST_F(MusicSwitchTest, AStingerPastTheSyncPointLeavesWithTheSourceAndLooksAgainInTheDestination)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    LoadSwitch(rule);
    LEngine::SetRecorder(&m_log);
    Post(PlaySwitch, 0);
    ASSERT_TRUE(Pump(30));
    // S waits for A's user cue at 144,000; the switch to B at the bar at 120,000 cuts A before it.
    ASSERT_EQ(SoundEngine::PostTrigger(Hit, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(ChangeFrame - 30));
    ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueB, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(260 - ChangeFrame));
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{120000 - Entry});
    EXPECT_EQ(StartsOf(TrackS), std::vector<int64_t>{120000 + UserCue - Entry}) << "at B's user cue, not A's";
    StopAndRead();
}

TEST_F(MusicSwitchTest, AStateChangeHeldPastTheSyncPointWaitsForTheDestinationsOwnSyncPoint)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    LoadSwitch(rule);
    LEngine::SetRecorder(&m_log);
    Post(PlaySwitch, 0);
    ASSERT_TRUE(Pump(30));
    // Held for A's exit at 216,000; the switch to B at 120,000 carries it to B's exit at 312,000.
    ASSERT_EQ(SoundEngine::SetState(Mood, Quiet), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(ChangeFrame - 30));
    ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueB, Object), SE_Success);
    ASSERT_TRUE(Flush());
    auto state = [] { return Locked([] { return g_pStateGroupMgr->GetState(Mood); }); };
    ASSERT_TRUE(Pump(FrameOf(230000) - Frame()));
    ASSERT_TRUE(Flush());
    EXPECT_NE(state(), Quiet) << "A's exit is gone with A";
    ASSERT_TRUE(Pump(FrameOf(312000) - Frame() + 1));
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(state(), Quiet);
    StopAndRead();
}

TEST_F(MusicSwitchTest, ARuleIntoAPlaylistStartsItAtTheRulesItem)
{
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    rule.destination = PlaylistTB;
    rule.playlistItem = ItemB;
    LoadSwitch(rule, false, false, true);
    PlayAndChange(ValueB);
    ASSERT_TRUE(Pump(260 - ChangeFrame));
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{120000 - Entry}) << "B, the rule's item, first";
    EXPECT_TRUE(StartsOf(TrackT).empty()) << "T comes before B in the playlist";
    StopAndRead();
}

TEST_F(MusicSwitchTest, ADestinationDroppedBeforeItStartsUsesNoStepChoice)
{
    // B's value is a sequence-step playlist T B; the rule waits for a cue no segment has, so the
    // playlist made for the change is dropped while A loops on.
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextUserCue;
    rule.sourceCueFilter = 0xBAD;
    LoadSwitch(rule, false, true, true, SePlaylistItem::SequenceStep);
    PlayAndChange(ValueB);
    ASSERT_TRUE(Pump(60));
    EXPECT_TRUE(StartsOf(TrackT).empty());
    EXPECT_TRUE(StartsOf(TrackB).empty());
    SoundEngine::StopAll();
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    // Played on its own, the playlist opens with T, its first child, then the next play has B.
    for (const SeUniqueID track : {TrackT, TrackB})
    {
        const std::vector<std::pair<SeUniqueID, int64_t>> starts = StartsOfOnePlay(PlayTB);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].first, track);
    }
    StopAndRead();
}

TEST_F(MusicSwitchTest, ADestinationMatchingTheSourceCueEntersAtItsCueOfThatId)
{
    // A leaves at its user cue 0xC1 (144,000). B's user cues are 0xC1 at 1,500 ms and 0xC2 at
    // 3,000 ms: a random user cue matching the source's is always 0xC1, 48,000 after B's entry,
    // not the source's own position there (120,000) nor B's entry. Heard through real voices.
    m_bCuesMs = {500.0, 1500.0, 3000.0, 4500.0};
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextUserCue;
    rule.jumpKind = CSeMusicSegmentNode::Jump_RandomUserCue;
    rule.matchSourceCue = true;
    LoadSwitch(rule);
    Post(PlaySwitch, 0);
    ASSERT_TRUE(Pump(ChangeFrame));
    ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueB, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(320 - ChangeFrame));
    const RenderedWav wav = StopAndRead();
    const size_t start = static_cast<size_t>(m_firstFrame) * CSeAudioClock::FrameLength;
    EXPECT_NEAR(wav.Pitch(0, start + 100000, start + 100000 + 16384), 1000.0, 5.0) << "A before its cue";
    EXPECT_NEAR(wav.Pitch(0, start + 150000, start + 150000 + 16384), 500.0, 5.0) << "B after it";
    // B plays from 48,000 after its entry to its end: 156,000 samples more.
    EXPECT_EQ(LastSound(wav), start + 144000 + 156000 - 1);
}

TEST_F(MusicSwitchTest, ASameTimeDestinationGoesOnFromTheSourcesPosition)
{
    // At the bar at 120,000 A stands 96,000 samples past its entry: B enters there too, its clip
    // from B's sample 120,000.
    BankMusicRule rule;
    rule.syncType = SeMusicSync_NextBar;
    rule.jumpKind = CSeMusicSegmentNode::Jump_SameTime;
    LoadSwitch(rule);
    PlayAndChange(ValueB);
    ASSERT_TRUE(Pump(FrameOf(120000) + 2 - Frame()));
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{120000});
    const std::vector<SeUInt64> sought = Locked(
        []
        {
            std::vector<SeUInt64> samples;
            for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                if (i->Sound()->ID() == TrackB)
                    samples.push_back(i->SeekRequest().samples);
            return samples;
        });
    EXPECT_EQ(sought, std::vector<SeUInt64>{120000});
    StopAndRead();
}

} // namespace MusicSwitchTestCases
