// A music switch inside a music switch, heard: the outer one follows a switch group on the music's
// object, the inner one the state group Layer. The inner switch enters with its parent's hand-over
// and follows its own group afterwards; a change of its group that arrives while its parent is
// still handing over waits until the parent's destination starts. Past 32 nested switches a
// switch plays silence and is reported.
#include "MusicPlayFixture.h"

namespace MusicNestedSwitchTestCases
{

namespace
{
constexpr SeUniqueID Outer = 0x540;
constexpr SeUniqueID Inner = 0x541;
constexpr SeUniqueID SegmentC = 0x505;
constexpr SeUniqueID TrackC = 0x605;
constexpr SeUniqueID MediaC = 0x3106;
constexpr SeUniqueID PlayOuter = 0x716;
constexpr SeSwitchGroupID Group = 0x77;
constexpr SeSwitchStateID ValueA = 0x81;
constexpr SeSwitchStateID ValueInner = 0x82;
constexpr SeStateGroupID Layer = 0x7A;
constexpr SeStateID Low = 0x1002;
constexpr SeStateID High = 0x1003;
// The frame, counted from the music's start, in which the outer switch turns to the inner one:
// inside A's first bar, so that the hand-over is at the bar at 120,000.
constexpr SeUInt32 ChangeFrame = 40;
} // namespace

class MusicNestedSwitchTest : public MusicPlayTest
{
protected:
    // Segments A, B and C (1000, 500 and 1250 Hz, pre-entry played). The outer switch plays A for
    // ValueA and the inner switch for ValueInner, handing over at the next bar; the inner switch
    // plays B for Low and C for High, changing at once (C from its pre-entry).
    void LoadNested()
    {
        Locked([] { return g_pStateGroupMgr->AddStateGroup(Layer); });
        BankDescription bank;
        for (const auto& [track, media] :
            {std::pair{TrackA, MediaA}, std::pair{TrackB, MediaB}, std::pair{TrackC, MediaC}})
            bank.items.push_back(BankMusicItems::MusicTrack(track, ToneTrack(media, {ToneClip(0, DurationMs)})));
        bank.items.push_back(Segment(SegmentA, DurationMs, CuesMs, {TrackA}));
        bank.items.push_back(Segment(SegmentB, DurationMs, CuesMs, {TrackB}));
        bank.items.push_back(Segment(SegmentC, DurationMs, CuesMs, {TrackC}));

        BankMusicRule immediate;
        immediate.syncType = SeMusicSync_Immediate;
        immediate.playPreEntry = true;
        BankMusicSwitch layer;
        layer.groupType = 1;
        layer.groupId = Layer;
        layer.map = {{Low, SegmentB}, {High, SegmentC}};
        bank.items.push_back(
            BankMusicItems::MusicSwitch(Inner, MusicNode(Meter120(), {SegmentB, SegmentC}), {immediate}, layer));

        BankMusicRule bar;
        bar.source = SegmentA;
        bar.syncType = SeMusicSync_NextBar;
        bar.playPreEntry = true;
        BankMusicSwitch outer;
        outer.groupId = Group;
        outer.map = {{ValueA, SegmentA}, {ValueInner, Inner}};
        bank.items.push_back(
            BankMusicItems::MusicSwitch(Outer, MusicNode(Meter120(), {SegmentA, Inner}), {immediate, bar}, outer));
        bank.items.push_back(BankItems::PlayAction(0x416, Outer));
        bank.items.push_back(BankWriter::EventItem(PlayOuter, {0x416}));
        bank.media = {{MediaA, Tone(1000.0, DurationSamples)}, {MediaB, Tone(500.0, DurationSamples)},
            {MediaC, Tone(1250.0, DurationSamples)}};
        ASSERT_EQ(Load("Nested", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
        ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueA, Object), SE_Success);
        ASSERT_EQ(SoundEngine::SetState(Layer, Low), SE_Success);
        ASSERT_TRUE(Flush());
    }

    // Plays the outer switch and turns it to the inner one at the change frame.
    void PlayAndTurnInner()
    {
        LEngine::SetRecorder(&m_log);
        Post(PlayOuter, 0);
        ASSERT_TRUE(Pump(ChangeFrame));
        ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueInner, Object), SE_Success);
        ASSERT_TRUE(Flush());
    }

    // Sets the inner switch's state in the frame given (counted from the music's start): the
    // first sample of the frame that runs it.
    int64_t SetLayerAt(SeUInt32 frame, SeStateID state)
    {
        EXPECT_TRUE(Pump(m_firstFrame + frame - Frame()));
        EXPECT_EQ(SoundEngine::SetState(Layer, state), SE_Success);
        EXPECT_TRUE(Flush());
        return static_cast<int64_t>(Frame() - m_firstFrame) * CSeAudioClock::FrameLength;
    }
};

TEST_F(MusicNestedSwitchTest, TheInnerSwitchEntersWithItsParentAndThenFollowsItsOwnGroup)
{
    LoadNested();
    PlayAndTurnInner();
    const int64_t change = SetLayerAt(150, High);
    ASSERT_TRUE(Pump(60));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{0});
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{120000 - Entry}) << "B, Low's child, at the outer bar";
    const std::vector<int64_t> c = StartsOf(TrackC);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0] % CSeAudioClock::FrameLength, 0) << "at once: the first sample of a frame";
    EXPECT_GE(c[0], change - CSeAudioClock::FrameLength);
    EXPECT_LE(c[0], change + CSeAudioClock::FrameLength);
    StopAndRead();
}

TEST_F(MusicNestedSwitchTest, AnInnerChangeDuringTheParentsTransitionWaitsForTheParentsDestinationToStart)
{
    LoadNested();
    PlayAndTurnInner();
    // The outer switch hands over at 120,000; the inner change comes well before.
    SetLayerAt(70, High);
    ASSERT_TRUE(Pump(100));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{0});
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{120000 - Entry}) << "the inner switch enters with Low's child";
    // Applied in the frame holding 120,000: C's pre-entry from that frame's first sample.
    EXPECT_EQ(StartsOf(TrackC), std::vector<int64_t>{120000 / CSeAudioClock::FrameLength * CSeAudioClock::FrameLength});
    StopAndRead();
}

namespace
{
// What the engine's assert hook was told.
std::mutex g_reportMutex;
std::vector<std::string> g_reports;

void CaptureReport(const char* message, const char*, int)
{
    std::lock_guard<std::mutex> guard(g_reportMutex);
    g_reports.emplace_back(message);
}
} // namespace

// Switches nested in switches: the schedule windows follow 32 levels, so a 33rd switch plays
// silence in its parent's place and is reported once; a switch that nests itself stops there too.
TEST_F(MusicNestedSwitchTest, SwitchesNestedPastThirtyTwoLevelsPlaySilenceAndAreReportedOnce)
{
    constexpr SeUniqueID FirstSwitch = 0x560;
    struct Case
    {
        SeUInt32 depth; // switches from the posted one down
        bool selfNesting; // one switch whose child is itself
        bool heard;
    };
    const Case cases[] = {{32, false, true}, {33, false, false}, {1, true, false}};
    g_pAssertHook = &CaptureReport;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.depth << (c.selfNesting ? " nesting itself" : ""));
        if (&c != cases)
        {
            Restart();
            g_pAssertHook = &CaptureReport;
        }
        {
            std::lock_guard<std::mutex> guard(g_reportMutex);
            g_reports.clear();
        }
        BankMusicRule immediate;
        immediate.syncType = SeMusicSync_Immediate;
        immediate.playPreEntry = true;
        BankDescription bank;
        bank.items.push_back(BankMusicItems::MusicTrack(TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})));
        bank.items.push_back(Segment(SegmentA, DurationMs, CuesMs, {TrackA}));
        // The deepest first: children come before their parents.
        for (SeUInt32 level = c.depth; level-- > 0;)
        {
            const SeUniqueID id = FirstSwitch + level;
            const SeUniqueID child = c.selfNesting ? id : level + 1 == c.depth ? SegmentA : id + 1;
            BankMusicSwitch group;
            group.groupId = Group;
            group.map = {{ValueA, child}};
            const std::vector<uint32_t> children = c.selfNesting ? std::vector<uint32_t>{} : std::vector{child};
            bank.items.push_back(BankMusicItems::MusicSwitch(id, MusicNode(Meter120(), children), {immediate}, group));
        }
        bank.items.push_back(BankItems::PlayAction(0x417, FirstSwitch));
        bank.items.push_back(BankWriter::EventItem(PlayOuter, {0x417}));
        bank.media = {{MediaA, Tone(1000.0, DurationSamples)}};
        ASSERT_EQ(Load("Deep", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
        ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueA, Object), SE_Success);
        ASSERT_TRUE(Flush());
        LEngine::SetRecorder(&m_log);
        m_log.Clear();
        Post(PlayOuter, 0);
        ASSERT_TRUE(Pump(8));
        EXPECT_EQ(StartsOf(TrackA).size(), c.heard ? 1u : 0u);
        StopAndRead();
        g_pAssertHook = nullptr;
        std::lock_guard<std::mutex> guard(g_reportMutex);
        if (c.heard)
        {
            EXPECT_TRUE(g_reports.empty());
            continue;
        }
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_NE(g_reports[0].find("nested deeper than 32 switches"), std::string::npos) << g_reports[0];
    }
}

// Music that never ends by itself (a switch nesting itself plays silence for good) is still
// listed when the engine ends while no frame renders (an output that renders on request, a device
// already closed): Term stops it at once instead of waiting for frames, and reports nothing.
TEST_F(MusicNestedSwitchTest, TermEndsMusicThatNeverEndsWithoutWaitingForFrames)
{
    constexpr SeUniqueID Self = 0x570;
    constexpr SeUniqueID Other = 0x571;
    struct Case
    {
        const char* name;
        std::vector<std::pair<SeUniqueID, std::vector<std::pair<SeUInt32, SeUniqueID>>>> switches;
        bool turnInner; // the nesting comes with a later change of the switch
    };
    const Case cases[] = {
        {"a switch nesting itself", {{Self, {{ValueA, Self}}}}, false},
        {"a switch nesting itself through another", {{Other, {{ValueA, Self}}}, {Self, {{ValueA, Other}}}}, false},
        {"a change leading back into the switch", {{Self, {{ValueA, SegmentA}, {ValueInner, Self}}}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (&c != cases)
            Restart();
        g_pAssertHook = &CaptureReport;
        {
            std::lock_guard<std::mutex> guard(g_reportMutex);
            g_reports.clear();
        }
        BankMusicRule immediate;
        immediate.syncType = SeMusicSync_Immediate;
        BankDescription bank;
        bank.items.push_back(BankMusicItems::MusicTrack(TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})));
        bank.items.push_back(Segment(SegmentA, DurationMs, CuesMs, {TrackA}));
        for (const auto& [id, map] : c.switches)
        {
            BankMusicSwitch group;
            group.groupId = Group;
            group.map = map;
            bank.items.push_back(BankMusicItems::MusicSwitch(id, MusicNode(Meter120(), {}), {immediate}, group));
        }
        bank.items.push_back(BankItems::PlayAction(0x418, Self));
        bank.items.push_back(BankWriter::EventItem(PlayOuter, {0x418}));
        bank.media = {{MediaA, Tone(1000.0, DurationSamples)}};
        ASSERT_EQ(Load("Endless", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
        ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueA, Object), SE_Success);
        ASSERT_TRUE(Flush());
        Post(PlayOuter, 0);
        ASSERT_TRUE(Pump(8));
        if (c.turnInner)
        {
            ASSERT_EQ(SoundEngine::SetSwitch(Group, ValueInner, Object), SE_Success);
            ASSERT_TRUE(Flush());
            ASSERT_TRUE(Pump(8));
        }
        ASSERT_NE(Locked([] { return CSeMusicManager::Get()->FirstTopLevelContext(); }), nullptr);
        // No frame is granted from here on.
        MusicEngine::Term();
        EXPECT_EQ(Locked([] { return CSeMusicManager::Get(); }), nullptr) << "the music engine has gone";
        Stop();
        g_pAssertHook = nullptr;
        std::lock_guard<std::mutex> guard(g_reportMutex);
        for (const std::string& report : g_reports)
            EXPECT_EQ(report.find("still playing"), std::string::npos) << report;
    }
}

} // namespace MusicNestedSwitchTestCases
