// A sequencer whose music has nothing due for a while passes those frames by: a change made to the
// music between frames during such a stretch (a stinger, a held state change, a seek, a stop, a
// fade's end) still happens on the sample it would have had.
#include "MusicPlayFixture.h"

#include <functional>

TEST_F(MusicPlayTest, AChangeMadeWhileTheMusicPassesFramesByHappensOnItsSample)
{
    constexpr SeUniqueID Stinger = 0x540, StingerTrack = 0x640, StingerMedia = 0x3140, QuietSet = 0x900;
    constexpr SeTriggerID Hit = 0x61;
    constexpr SeStateGroupID Group = 0x77;
    constexpr SeStateID Quiet = 0x1001;
    Locked([] { return g_pStateGroupMgr->AddStateGroup(Group); });
    BankMusicTrack track = ToneTrack(MediaA, {ToneClip(0, DurationMs)});
    track.params.stateGroups = {{Group, SeMusicSync_NextBar, {{Quiet, QuietSet}}}};
    BankDescription bank;
    bank.items.push_back(BankWriter::StateItem(QuietSet, {BankStateProperty::Float(0, -12.0f)}));
    bank.items.push_back(BankMusicItems::MusicTrack(TrackA, track));
    bank.items.push_back(BankMusicItems::MusicTrack(StingerTrack, ToneTrack(StingerMedia, {ToneClip(0, 500.0)})));
    bank.items.push_back(Segment(Stinger, 500.0, {0.0, 500.0}, {StingerTrack}));
    std::vector<BankMusicCue> cues;
    for (size_t i = 0; i < CuesMs.size(); ++i)
        cues.push_back({static_cast<uint32_t>(0xC0 + i), CuesMs[i], "C" + std::to_string(i)});
    bank.items.push_back(BankMusicItems::MusicSegment(SegmentA,
        MusicNode(Meter120(), {TrackA}, {{Hit, Stinger, SeMusicSync_NextBeat, 0, 1000, 0}}), DurationMs, cues));
    bank.items.push_back(BankItems::PlayAction(0x411, SegmentA));
    bank.items.push_back(BankWriter::EventItem(PlayA, {0x411}));
    bank.media = {{MediaA, Tone(1000.0, DurationSamples)}, {StingerMedia, Tone(1500.0, 24000)}};
    ASSERT_EQ(Load("A", bank), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
    LEngine::SetRecorder(&m_log);

    // The sample of the music's timeline where the frame about to render begins.
    const auto now = [this] { return static_cast<int64_t>(Frame() - m_firstFrame) * CSeAudioClock::FrameLength; };
    // Frames rendered one by one until the condition holds: the sample of the frame it first held
    // after, or -1.
    const auto firstFrameWhere = [&](const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 300; ++frame)
        {
            EXPECT_TRUE(Pump(1));
            EXPECT_TRUE(Flush());
            if (condition())
                return now();
        }
        return int64_t{-1};
    };
    const auto gone = [] { return Locked([] { return CSeMusicManager::Get()->FirstTopLevelContext() == nullptr; }); };

    // Made at the music's sample 30,720 (segment position 6,720). A has one clip over its whole
    // length and asks for no notification: nothing is due until the clip's end. The next beat is
    // at 48,000 and the next bar at 120,000, whose frame queues the held change for the next one;
    // the half-second fade's last frame is the one from 55,296.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        // What the change did: the sample it happened at.
        std::function<int64_t()> observe;
        int64_t expected;
    };
    const Case cases[] = {
        {"a stinger plays from the next beat", [] { SoundEngine::PostTrigger(Hit, Object); },
            [&]
            {
                EXPECT_TRUE(Pump(40));
                const std::vector<int64_t> starts = StartsOf(StingerTrack);
                return starts.empty() ? int64_t{-1} : starts[0];
            },
            48000},
        {"a held state change applies after the frame of the next bar", [] { SoundEngine::SetState(Group, Quiet); },
            [&] {
                return firstFrameWhere(
                    [] { return Locked([] { return g_pStateGroupMgr->GetState(Group); }) == Quiet; });
            },
            (120000 / 1024 + 1) * 1024},
        {"a seek restarts the clip in the next frame", [] { SoundEngine::SeekOnEvent(PlayA, Object, SeTimeMs{2000}); },
            [&]
            {
                EXPECT_TRUE(Pump(2));
                const std::vector<int64_t> starts = StartsOf(TrackA);
                return starts.size() < 2 ? int64_t{-1} : starts[1];
            },
            30720},
        {"a stop ends the music in the next frame",
            [] { SoundEngine::ExecuteActionOnEvent(PlayA, SeActionOnEvent_Stop, Object); },
            [&] { return firstFrameWhere(gone); }, 31744},
        {"a stop's fade ends the music when it is over",
            [] { SoundEngine::ExecuteActionOnEvent(PlayA, SeActionOnEvent_Stop, Object, 500); },
            [&] { return firstFrameWhere(gone); }, 56320},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        PostA(0);
        ASSERT_TRUE(Pump(30));
        const bool passing = Locked(
            []
            {
                const CSeMusicSequencer* sequencer = CSeMusicManager::Get()->FirstTopLevelContext()->Sequencer();
                return sequencer->IdleThrough() >= static_cast<SeInt64>(sequencer->Clock());
            });
        ASSERT_TRUE(passing) << "the music passes its frames by";
        c.change();
        ASSERT_TRUE(Flush());
        EXPECT_EQ(c.observe(), c.expected);
        SoundEngine::StopAll();
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
    }
    StopAndRead();
}
