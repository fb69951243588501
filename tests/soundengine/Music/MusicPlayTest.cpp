// Music heard: segments posted by events become single-segment chains whose clips start as music
// playback instances on their sample, whose sync notifications come in the frame that holds them,
// and whose end ends the event. Real voices render into the step-mode WAV file; each segment's
// tone has its own pitch.
#include "MusicPlayFixture.h"

#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Music/Nodes/CSeMusicTrackNode.h"
#include "Objects/CSeGlobalLimits.h"

TEST_F(MusicPlayTest, ASegmentSoundsForItsLengthReportsItsPositionAndEndsItsEvent)
{
    LoadA({{TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})}}, {{MediaA, Tone(1000.0, DurationSamples)}});
    const SePlayingID id = PostA(SeCallback_EndOfEvent | SeCallback_EnableGetMusicPlayPosition);

    ASSERT_TRUE(Pump(1));
    SeSegmentInfo info;
    ASSERT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, false), SE_Success);
    EXPECT_EQ(info.currentPosition, -500);
    EXPECT_EQ(info.preEntryDuration, 500);
    EXPECT_EQ(info.activeDuration, 4000);
    EXPECT_EQ(info.postExitDuration, 250);
    EXPECT_EQ(info.remainingLookAhead, 0);
    ASSERT_TRUE(Pump(1));
    ASSERT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, false), SE_Success);
    EXPECT_TRUE(info.currentPosition == -500 + 21 || info.currentPosition == -500 + 22) << info.currentPosition;

    ASSERT_TRUE(Pump(DurationSamples / CSeAudioClock::FrameLength + 4));
    EXPECT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, false), SE_Fail) << "the context has gone";
    const std::vector<Notification> ends = Notifications();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].type, static_cast<SeUInt32>(SeCallback_EndOfEvent));

    const RenderedWav wav = StopAndRead();
    const size_t start = (m_firstFrame - 0) * CSeAudioClock::FrameLength;
    ASSERT_EQ(wav.FirstSound(), start + 1) << "the sine's first sample is 0";
    EXPECT_EQ(LastSound(wav), start + DurationSamples - 1);
}

TEST_F(MusicPlayTest, ALoopingClipEndsOnTheSampleOfItsStopInsideAFrame)
{
    // The segment's end at 228,000 falls 672 samples into a frame; a looping source would play
    // that frame out.
    BankMusicClip clip = ToneClip(0, 4750.0);
    clip.sourceMs = 1000.0;
    clip.endTrimMs = 3750.0;
    LoadA({{TrackA, ToneTrack(MediaA, {clip})}}, {{MediaA, Tone(1000.0, 48000)}});
    PostA(0);
    ASSERT_TRUE(Pump(DurationSamples / CSeAudioClock::FrameLength + 4));
    const RenderedWav wav = StopAndRead();
    const size_t start = m_firstFrame * CSeAudioClock::FrameLength;
    ASSERT_EQ(wav.FirstSound(), start + 1);
    EXPECT_EQ(LastSound(wav), start + DurationSamples - 1);
}

TEST_F(MusicPlayTest, ClipsStartOnTheirSampleAndSameTimeClipsInTrackOrder)
{
    // A clip at 10,000 samples (208.333 ms) on one track, two same-time clips on the other two.
    const double at = 10000.0 / 48.0;
    LoadA({{TrackA, ToneTrack(MediaA, {ToneClip(at, 1000.0)})}, {TrackB, ToneTrack(MediaB, {ToneClip(2500.0, 500.0)})},
              {TrackB + 1, ToneTrack(MediaB + 1, {ToneClip(2500.0, 500.0)})}},
        {{MediaA, Tone(1000.0, 48000)}, {MediaB, Tone(500.0, 24000)}, {MediaB + 1, Tone(750.0, 24000)}});
    LEngine::SetRecorder(&m_log);
    PostA(0);
    ASSERT_TRUE(Pump(2500 * 48 / CSeAudioClock::FrameLength + 2));
    std::vector<RecordedCommand> plays;
    for (const RecordedCommand& c : m_log.Commands())
        if (c.command == LEngine::SeLECommand_Play)
            plays.push_back(c);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].sound, TrackA);
    EXPECT_EQ(plays[0].frame, m_firstFrame + 10000 / CSeAudioClock::FrameLength);
    EXPECT_EQ(plays[0].startOffset, static_cast<SeInt32>(10000 % CSeAudioClock::FrameLength));
    EXPECT_EQ(plays[1].sound, TrackB);
    EXPECT_EQ(plays[2].sound, TrackB + 1);
    EXPECT_EQ(plays[1].frame, plays[2].frame);
    EXPECT_EQ(plays[1].startOffset, plays[2].startOffset);
    StopAndRead();
}

TEST_F(MusicPlayTest, AClipInsideAFrameFirstSoundsOnItsSample)
{
    LoadA({{TrackA, ToneTrack(MediaA, {ToneClip(10000.0 / 48.0, 500.0)})}}, {{MediaA, Tone(1000.0, 24000)}});
    PostA(0);
    ASSERT_TRUE(Pump(60));
    const RenderedWav wav = StopAndRead();
    const size_t start = m_firstFrame * CSeAudioClock::FrameLength;
    EXPECT_EQ(wav.FirstSound(), start + 10000 + 1);
}

TEST_F(MusicPlayTest, SyncNotificationsComeInTheFrameThatHoldsThem)
{
    LoadA({{TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})}}, {{MediaA, Tone(1000.0, DurationSamples)}});
    PostA(SeCallback_MusicSyncEntry | SeCallback_MusicSyncBeat | SeCallback_MusicSyncBar | SeCallback_MusicSyncUserCue
        | SeCallback_MusicSyncExit);
    ASSERT_TRUE(Pump(DurationSamples / CSeAudioClock::FrameLength + 4));

    std::vector<Notification> beats, bars, entries, cues, exits;
    for (const Notification& n : Notifications())
    {
        switch (n.type)
        {
        case SeCallback_MusicSyncBeat:
            beats.push_back(n);
            break;
        case SeCallback_MusicSyncBar:
            bars.push_back(n);
            break;
        case SeCallback_MusicSyncEntry:
            entries.push_back(n);
            break;
        case SeCallback_MusicSyncUserCue:
            cues.push_back(n);
            break;
        case SeCallback_MusicSyncExit:
            exits.push_back(n);
            break;
        default:
            break;
        }
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].frame, FrameOf(Entry));
    ASSERT_EQ(beats.size(), 8u);
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_EQ(beats[i].frame, FrameOf(Entry + static_cast<uint32_t>(i) * Beat)) << i;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].frame, FrameOf(24000));
    EXPECT_EQ(bars[1].frame, FrameOf(120000));
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].frame, FrameOf(UserCue));
    EXPECT_EQ(cues[0].cueId, 0xC1u);
    EXPECT_EQ(cues[0].cueName, "C1");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].frame, FrameOf(Exit));
}

// Segments of one bar that end on their exit cue (no post-exit part): the segment stops within the
// frame that holds its exit, and that frame still tells the exit, also when the exit is the
// frame's first sample (the fourth bar's, 384,000 = 375 frames).
TEST_F(MusicPlayTest, ASegmentStoppingAtItsExitCueStillTellsTheExitInThatFrame)
{
    constexpr SeUniqueID BarA = 0x534;
    constexpr SeUniqueID BarB = 0x535;
    constexpr SeUniqueID PlayBar = 0x714;
    constexpr uint32_t BarSamples = 96000;
    BankDescription bank;
    bank.items.push_back(Segment(BarA, 2000.0, {0.0, 2000.0}));
    bank.items.push_back(Segment(BarB, 2000.0, {0.0, 2000.0}));
    bank.items.push_back(BankMusicItems::MusicPlaylist(Playlist, MusicNode(Meter120(), {BarA, BarB}), {BankMusicRule{}},
        BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(BarA), BankPlaylistItem::Segment(BarB)}, 0)));
    bank.items.push_back(BankItems::PlayAction(0x412, Playlist));
    bank.items.push_back(BankWriter::EventItem(PlayList, {0x412}));
    bank.items.push_back(BankItems::PlayAction(0x413, BarA));
    bank.items.push_back(BankWriter::EventItem(PlayBar, {0x413}));
    ASSERT_EQ(Load("Bars", bank), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);

    struct Case
    {
        const char* name;
        SeUniqueID event;
        uint32_t bars;
    };
    const Case cases[] = {{"one segment", PlayBar, 1}, {"a playlist looping over two", PlayList, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> guard(g_mutex);
            g_notifications.clear();
        }
        Post(c.event, SeCallback_MusicSyncEntry | SeCallback_MusicSyncExit | SeCallback_MusicSyncBar);
        ASSERT_TRUE(Pump(c.bars * BarSamples / CSeAudioClock::FrameLength + 2));
        std::vector<SeUInt32> exits, entries;
        size_t bars = 0;
        for (const Notification& n : Notifications())
        {
            if (n.type == SeCallback_MusicSyncExit)
                exits.push_back(n.frame);
            else if (n.type == SeCallback_MusicSyncEntry)
                entries.push_back(n.frame);
            bars += n.type == SeCallback_MusicSyncBar;
        }
        ASSERT_EQ(exits.size(), c.bars);
        for (uint32_t k = 0; k < c.bars; ++k)
            EXPECT_EQ(exits[k], FrameOf((k + 1) * BarSamples)) << k;
        // Each bar's entry and bar line once, the next segment's in the frame of the last exit.
        EXPECT_EQ(entries.size(), c.event == PlayList ? c.bars + 1 : 1u);
        EXPECT_EQ(bars, entries.size());
        SoundEngine::StopAll();
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
    }
    StopAndRead();
}

TEST_F(MusicPlayTest, APlaylistWalksItsSequenceWithItsLoopsAndEndsItsEvent)
{
    BankMusicRule exitRule;
    exitRule.syncType = SeMusicSync_ExitCue;
    exitRule.playPostExit = true;
    exitRule.playPreEntry = true;
    LoadPlaylist(
        BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA), BankPlaylistItem::Segment(SegmentB)}, 2),
        exitRule);
    LEngine::SetRecorder(&m_log);
    Post(PlayList, SeCallback_EndOfEvent);
    ASSERT_TRUE(Pump(4 * 192000 / CSeAudioClock::FrameLength + 60));

    // B plays its pre-entry from A's exit minus 500 ms; A's post-exit plays out to 228,000.
    const std::vector<std::pair<SeUniqueID, int64_t>> expected = {
        {TrackA, 0}, {TrackB, 192000}, {TrackA, 384000}, {TrackB, 576000}};
    EXPECT_EQ(Starts(), expected);
    // The first A's stop falls inside the frame holding its sample 227,999: the voice plays that
    // frame out (its one-shot source ends on that sample) and is stopped in the next.
    std::vector<SeUInt32> frames;
    for (const RecordedVoiceFrame& f : m_log.Frames(TrackA))
        if (f.instance == m_log.Frames(TrackA).front().instance)
            frames.push_back(f.frame - m_firstFrame);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), 227999 / CSeAudioClock::FrameLength + 1);
    EXPECT_EQ(Count(SeCallback_EndOfEvent), 1u);
    StopAndRead();
}

TEST_F(MusicPlayTest, ANextBarRuleEntersAtTheBarWhileTheSourceFadesOutToItsExit)
{
    BankMusicRule barRule;
    barRule.syncType = SeMusicSync_NextBar;
    barRule.fadeOut = {500, 4, 0};
    barRule.playPreEntry = true;
    LoadPlaylist(BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA), BankPlaylistItem::Segment(SegmentB)}),
        barRule);
    LEngine::SetRecorder(&m_log);
    Post(PlayList, 0);
    ASSERT_TRUE(Pump(260));
    const std::vector<std::pair<SeUniqueID, int64_t>> starts = Starts();
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[1], (std::pair<SeUniqueID, int64_t>{TrackB, 120000 - 24000})) << "B's pre-entry, then its entry";

    // A plays on; its fade starts 500 ms before its exit (frame of 192,000) and halves its gain
    // near 204,000.
    std::vector<std::pair<int64_t, float>> gains;
    for (const RecordedVoiceFrame& f : m_log.Frames(TrackA))
        gains.emplace_back(static_cast<int64_t>(f.frame - m_firstFrame) * CSeAudioClock::FrameLength, f.gain);
    auto gainAt = [&](int64_t sample)
    {
        for (const auto& [at, gain] : gains)
            if (at <= sample && sample < at + 1024)
                return gain;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(gainAt(190000), 1.0f);
    EXPECT_LT(gainAt(194000), 1.0f);
    EXPECT_NEAR(gainAt(204000), 0.5f, 0.05f);
    StopAndRead();
}

TEST_F(MusicPlayTest, ALoopingOneSegmentPlaylistRepeatsAtItsExitKeepingTwoAhead)
{
    BankMusicRule exitRule;
    LoadPlaylist(BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA, 0)}), exitRule);
    LEngine::SetRecorder(&m_log);
    Post(PlayList, 0);
    ASSERT_TRUE(Pump(3 * 216000 / CSeAudioClock::FrameLength));
    const std::vector<std::pair<SeUniqueID, int64_t>> starts = Starts();
    // A from its entry at 0, its repeats from each exit (the post-exit part is the one before's).
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i].second, static_cast<int64_t>(i) * 192000) << i;
    const SeUInt32 ahead = Locked(
        []
        {
            auto* chain = static_cast<CSeChainedSegmentsBase*>(CSeMusicManager::Get()->FirstTopLevelContext());
            SeUInt32 count = 0;
            for (const CSeScheduledItem* item = chain->FirstItem(); item; item = item->m_pNext)
                count += item->Time() >= 2 * 192000;
            return count;
        });
    EXPECT_GE(ahead, 3u) << "the one playing and two after it";
    StopAndRead();
}

TEST_F(MusicPlayTest, ALoopingPlaylistOfAZeroLengthSegmentEndsItsChainInsteadOfSpinning)
{
    constexpr SeUniqueID Empty = 0x530;
    BankDescription bank;
    bank.items.push_back(Segment(Empty, 0.0, {0.0, 0.0}));
    bank.items.push_back(BankMusicItems::MusicPlaylist(Playlist, MusicNode(Meter120(), {Empty}), {BankMusicRule{}},
        BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(Empty, 0)}, 0)));
    bank.items.push_back(BankItems::PlayAction(0x412, Playlist));
    bank.items.push_back(BankWriter::EventItem(PlayList, {0x412}));
    ASSERT_EQ(Load("Empty", bank), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);

    Post(PlayList, SeCallback_EndOfEvent);
    ASSERT_TRUE(Pump(4)) << "the audio thread keeps rendering";
    EXPECT_EQ(Count(SeCallback_EndOfEvent), 1u);
    EXPECT_EQ(Locked([] { return CSeMusicManager::Get()->FirstTopLevelContext(); }), nullptr);
}

TEST_F(MusicPlayTest, AStateChangeWaitsForTheNextBarItsTrackRegisteredUnlessNoNodeRegisteredIt)
{
    constexpr SeStateGroupID Group = 0x77, Other = 0x78;
    constexpr SeStateID Quiet = 0x1001, Loud = 0x1002;
    constexpr SeUniqueID QuietSet = 0x900;
    Locked(
        []
        {
            g_pStateGroupMgr->AddStateGroup(Group);
            return g_pStateGroupMgr->AddStateGroup(Other);
        });
    BankMusicTrack track = ToneTrack(MediaA, {ToneClip(0, DurationMs)});
    track.params.stateGroups = {{Group, SeMusicSync_NextBar, {{Quiet, QuietSet}}}};
    LoadA({{TrackA, track}}, {{MediaA, Tone(1000.0, DurationSamples)}},
        {BankWriter::StateItem(QuietSet, {BankStateProperty::Float(0, -12.0f)})});
    LEngine::SetRecorder(&m_log);
    PostA(0);
    ASSERT_TRUE(Pump(30));

    auto state = [](SeStateGroupID group) { return Locked([group] { return g_pStateGroupMgr->GetState(group); }); };
    ASSERT_EQ(SoundEngine::SetState(Group, Quiet), SE_Success);
    ASSERT_EQ(SoundEngine::SetState(Other, Loud), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(state(Other), Loud) << "no node of A registered it";
    EXPECT_NE(state(Group), Quiet) << "held until the bar";
    // The bar's frame queues the change; the game's next RenderAudio lets it run.
    ASSERT_TRUE(Pump(FrameOf(120000) - Frame() + 1));
    ASSERT_TRUE(Flush());
    const SeUInt32 applied = Frame();
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(state(Group), Quiet);

    float before = 0.0f;
    SeUInt32 lowered = 0;
    for (const RecordedVoiceFrame& f : m_log.Frames(TrackA))
    {
        if (f.frame < FrameOf(100000))
            before = f.volume;
        else if (!lowered && f.volume < before - 6.0f)
        {
            lowered = f.frame;
            EXPECT_NEAR(f.volume, before - 12.0f, 0.5f);
        }
    }
    EXPECT_GT(lowered, FrameOf(120000));
    EXPECT_LE(lowered, applied + 1);
    StopAndRead();
}

// A state group the music's bus registers holds its changes as one a track registers does: by the
// track's output bus, or by the segment's.
TEST_F(MusicPlayTest, AStateGroupRegisteredOnTheMusicsBusWaitsForTheNextBar)
{
    constexpr SeStateGroupID Group = 0x77;
    constexpr SeStateID Quiet = 0x1001;
    constexpr SeUniqueID QuietSet = 0x900;
    constexpr SeUniqueID MusicBus = 0x120;
    for (const bool onTrack : {true, false})
    {
        SCOPED_TRACE(onTrack ? "the track's bus" : "the segment's bus");
        if (!onTrack)
            Restart();
        Locked([] { return g_pStateGroupMgr->AddStateGroup(Group); });
        BankBusParams bus = BankBusParams::Under(MasterBus);
        bus.stateGroups = {{Group, SeMusicSync_NextBar, {{Quiet, QuietSet}}}};
        BankMusicTrack track = ToneTrack(MediaA, {ToneClip(0, DurationMs)});
        BankMusicNode segment = MusicNode(Meter120(), {TrackA});
        (onTrack ? track.params : segment.params).outputBusId = MusicBus;
        std::vector<BankMusicCue> cues;
        for (size_t i = 0; i < CuesMs.size(); ++i)
            cues.push_back({static_cast<uint32_t>(0xC0 + i), CuesMs[i], "C" + std::to_string(i)});
        BankDescription bank;
        bank.items = {BankWriter::StateItem(QuietSet, {BankStateProperty::Float(0, -12.0f)}),
            BankItems::Bus(MusicBus, bus), BankMusicItems::MusicTrack(TrackA, track),
            BankMusicItems::MusicSegment(SegmentA, segment, DurationMs, cues), BankItems::PlayAction(0x411, SegmentA),
            BankWriter::EventItem(PlayA, {0x411})};
        bank.media.push_back({MediaA, Tone(1000.0, DurationSamples)});
        ASSERT_EQ(Load("A", bank), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
        PostA(0);
        ASSERT_TRUE(Pump(30));

        auto state = [] { return Locked([] { return g_pStateGroupMgr->GetState(Group); }); };
        ASSERT_EQ(SoundEngine::SetState(Group, Quiet), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
        EXPECT_NE(state(), Quiet) << "held until the bar at 120,000";
        ASSERT_TRUE(Pump(FrameOf(120000) - Frame() + 1));
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        EXPECT_EQ(state(), Quiet);
        StopAndRead();
    }
}

// With two musics playing, one that does not hold the change answers for both: it applies now.
TEST_F(MusicPlayTest, AStateChangeOneMusicDoesNotHoldAppliesAtOnceBesideOneThatWouldHoldIt)
{
    constexpr SeStateGroupID Group = 0x77;
    constexpr SeStateID Quiet = 0x1001;
    constexpr SeUniqueID QuietSet = 0x900;
    constexpr SeUniqueID PlayB = 0x712;
    Locked([] { return g_pStateGroupMgr->AddStateGroup(Group); });
    BankMusicTrack track = ToneTrack(MediaA, {ToneClip(0, DurationMs)});
    track.params.stateGroups = {{Group, SeMusicSync_NextBar, {{Quiet, QuietSet}}}};
    LoadA({{TrackA, track}}, {{MediaA, Tone(1000.0, DurationSamples)}},
        {BankWriter::StateItem(QuietSet, {BankStateProperty::Float(0, -12.0f)}),
            BankMusicItems::MusicTrack(TrackB, ToneTrack(MediaB, {ToneClip(0, DurationMs)})),
            Segment(SegmentB, DurationMs, CuesMs, {TrackB}), BankItems::PlayAction(0x413, SegmentB),
            BankWriter::EventItem(PlayB, {0x413})});
    auto state = [] { return Locked([] { return g_pStateGroupMgr->GetState(Group); }); };

    // A alone would hold it to its bar (the test above); B registers nothing of the group.
    PostA(0);
    Post(PlayB, 0);
    ASSERT_TRUE(Pump(30));
    ASSERT_EQ(SoundEngine::SetState(Group, Quiet), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(state(), Quiet) << "applied at once";
    StopAndRead();
}

TEST_F(MusicPlayTest, AStingerSoundsFromTheNextBeatAndItsDontRepeatTimeBlocksASecond)
{
    constexpr SeUniqueID Stinger = 0x540, StingerTrack = 0x640, StingerMedia = 0x3140;
    constexpr SeTriggerID Hit = 0x61, Silent = 0x62;
    BankDescription bank;
    bank.items.push_back(BankMusicItems::MusicTrack(TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})));
    bank.items.push_back(BankMusicItems::MusicTrack(StingerTrack, ToneTrack(StingerMedia, {ToneClip(0, 500.0)})));
    bank.items.push_back(Segment(Stinger, 500.0, {0.0, 500.0}, {StingerTrack}));
    std::vector<BankMusicCue> cues;
    for (size_t i = 0; i < CuesMs.size(); ++i)
        cues.push_back({static_cast<uint32_t>(0xC0 + i), CuesMs[i], "C" + std::to_string(i)});
    bank.items.push_back(BankMusicItems::MusicSegment(SegmentA,
        MusicNode(Meter120(), {TrackA},
            {{Hit, Stinger, SeMusicSync_NextBeat, 0, 1000, 0}, {Silent, 0, SeMusicSync_NextBeat, 0, 1000, 0}}),
        DurationMs, cues));
    bank.items.push_back(BankItems::PlayAction(0x411, SegmentA));
    bank.items.push_back(BankWriter::EventItem(PlayA, {0x411}));
    bank.media = {{MediaA, Tone(1000.0, DurationSamples)}, {StingerMedia, Tone(1500.0, 24000)}};
    ASSERT_EQ(Load("A", bank), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(Object), SE_Success);
    LEngine::SetRecorder(&m_log);
    PostA(0);
    ASSERT_TRUE(Pump(30));

    // Posted in the frame from 30,720 (segment position 6,720): the next beat line is the entry
    // + 24,000, at 48,000. The second trigger is within the don't-repeat time.
    ASSERT_EQ(SoundEngine::PostTrigger(Hit, Object), SE_Success);
    ASSERT_EQ(SoundEngine::PostTrigger(Hit, Object), SE_Success);
    ASSERT_EQ(SoundEngine::PostTrigger(Silent, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(40));
    std::vector<int64_t> stingers;
    for (const auto& [sound, at] : Starts())
        if (sound == StingerTrack)
            stingers.push_back(at);
    EXPECT_EQ(stingers, (std::vector<int64_t>{48000}));

    // A silent stinger blocks its trigger for its don't-repeat time too.
    ASSERT_EQ(SoundEngine::PostTrigger(Silent, Object), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    const SeUInt32 records = Locked(
        []
        {
            SeUInt32 count = 0;
            const CSeMusicSyncContext* top = CSeMusicManager::Get()->FirstTopLevelContext();
            for (const SeStingerRecord* r = top->Sequencer()->StingerRecords(); r; r = r->next)
                count += r->triggerId == 0x62;
            return count;
        });
    EXPECT_EQ(records, 1u);
    StopAndRead();
}

TEST_F(MusicPlayTest, ASeekRestartsTheSegmentWithItsClipsAtTheSeekedPhaseOrAtTheNearestCue)
{
    // A clip from the entry over a looping one-second source, for the whole active part.
    BankMusicClip clip = ToneClip(500.0, 4000.0);
    clip.sourceMs = 1000.0;
    clip.endTrimMs = 3000.0;
    LoadA({{TrackA, ToneTrack(MediaA, {clip})}}, {{MediaA, Tone(1000.0, 48000)}});
    LEngine::SetRecorder(&m_log);
    // 1,500 ms past the entry is 72,000 samples into the clip: sample 24,000 of the source;
    // 2,000 ms is phase 0, and snapped the nearest cue, C1 at 120,000: phase 24,000.
    struct Case
    {
        SeTimeMs ms;
        bool snap;
        uint64_t sourceSample;
    } cases[] = {{1500, false, 24000}, {2000, false, 0}, {2000, true, 24000}};
    for (const Case& c : cases)
    {
        m_log.Clear();
        PostA(0);
        ASSERT_TRUE(Pump(2));
        ASSERT_EQ(SoundEngine::SeekOnEvent(PlayA, Object, c.ms, c.snap), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        const SeUInt64 sought = Locked(
            [&]
            {
                SeUInt64 samples = ~0ull;
                for (const RecordedCommand& command : m_log.Commands(TrackA))
                    if (command.command == LEngine::SeLECommand_Play)
                        for (CSePlaybackInstance* live = CSeVoiceManager::FirstLive(); live; live = live->m_pNextLive)
                            if (live == command.instance)
                                samples = live->SeekRequest().samples;
                return samples;
            });
        EXPECT_EQ(sought, c.sourceSample) << c.ms << " " << c.snap;
        SoundEngine::StopAll();
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
    }
    StopAndRead();
}

TEST_F(MusicPlayTest, AVoiceBackFromVirtualGoesOnWhereTheMusicStands)
{
    // Track A plays its tone over the whole segment; track B loops a 1,000 ms source over it.
    BankMusicClip looped = ToneClip(0, 4750.0);
    looped.sourceMs = 1000.0;
    looped.endTrimMs = 3750.0;
    LoadA({{TrackA, ToneTrack(MediaA, {ToneClip(0, DurationMs)})}, {TrackB, ToneTrack(MediaB, {looped})}},
        {{MediaA, Tone(1000.0, DurationSamples)}, {MediaB, Tone(500.0, 48000)}});
    PostA(0);
    struct Answer
    {
        SeSourceStart result = SeSourceStart_AsResumeMode;
        SeUInt64 seek = 0;
        bool pending = false;
        SeInt32 startOffset = -1;
    };
    // What the voice's instance answers when the lower engine asks where a returning voice goes on.
    auto ask = [](SeUniqueID track)
    {
        return Locked(
            [track]
            {
                Answer answer;
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if (i->Sound()->ID() == track && !i->IsStopping())
                        answer = {i->PrepareSourceStart(), i->SeekRequest().samples, i->SeekRequest().pending,
                            i->StartOffset()};
                return answer;
            });
    };
    for (const SeUInt32 frames : {100u, 151u})
    {
        ASSERT_TRUE(Pump(m_firstFrame + frames - Frame()));
        // The first sample of the frame the music's last tick ran for, which is the frame the lower
        // engine renders when it asks: on A's timeline from its first sample.
        const SeUInt64 position = static_cast<SeUInt64>(Frame() - 1 - m_firstFrame) * CSeAudioClock::FrameLength;
        const Answer a = ask(TrackA);
        const Answer b = ask(TrackB);
        EXPECT_EQ(a.result, SeSourceStart_FromSeek);
        EXPECT_TRUE(a.pending);
        EXPECT_EQ(a.seek, position) << frames;
        EXPECT_EQ(a.startOffset, 0);
        EXPECT_EQ(b.result, SeSourceStart_FromSeek);
        EXPECT_EQ(b.seek, position % 48000) << "in the looped source's pass: " << frames;
    }
    StopAndRead();
}

TEST_F(MusicPlayTest, AClipVoiceThatWentVirtualComesBackInStepWithTheMusic)
{
    // B loops a 1,000 ms source of 500 Hz (period 96 samples) over the segment; the state Hush
    // takes it 96 dB down, below the threshold, where it goes virtual until Hush is left.
    constexpr SeStateGroupID Group = 0x79;
    constexpr SeStateID Hush = 0x1003, Open = 0x1004;
    constexpr SeUniqueID HushSet = 0x901;
    Locked([] { return g_pStateGroupMgr->AddStateGroup(Group); });
    BankMusicClip looped = ToneClip(0, 4750.0);
    looped.sourceMs = 1000.0;
    looped.endTrimMs = 3750.0;
    BankMusicTrack track = ToneTrack(MediaB, {looped});
    track.params.stateGroups = {{Group, SeMusicSync_Immediate, {{Hush, HushSet}}}};
    track.params.advanced.useVirtualBehaviour = true;
    track.params.advanced.virtualOverridesParent = true;
    track.params.advanced.virtualBehaviour = SeVirtualBehaviour_GoVirtual;
    track.params.advanced.virtualResumeMode = SeVirtualResume_FromElapsedTime;
    LoadA({{TrackB, track}}, {{MediaB, Tone(500.0, 48000)}},
        {BankWriter::StateItem(HushSet, {BankStateProperty::Float(0, -96.0f)})});
    ASSERT_EQ(SoundEngine::SetVolumeThreshold(-50.0f), SE_Success);
    PostA(0);
    // Hushed from frame 40 to frame 101: 61 frames, no whole number of the tone's periods.
    ASSERT_TRUE(Pump(40));
    ASSERT_EQ(SoundEngine::SetState(Group, Hush), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(m_firstFrame + 101 - Frame()));
    ASSERT_EQ(SoundEngine::SetState(Group, Open), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(40));
    const RenderedWav wav = StopAndRead();
    SoundEngine::SetVolumeThreshold(CSeGlobalLimits::MinVolumeThresholdDb);
    const size_t start = static_cast<size_t>(m_firstFrame) * CSeAudioClock::FrameLength;
    EXPECT_LT(wav.PeakOf(0, start + 60 * 1024, start + 100 * 1024), 2) << "silent while virtual";
    // Back from virtual, every sample is the one the tone had a whole number of periods earlier,
    // before it went virtual.
    const size_t back = start + 110 * 1024;
    const size_t earlier = start + 20 * 1024 + (back - start - 20 * 1024) % 96;
    int mismatches = 0;
    for (size_t i = 0; i < 4096; ++i)
        mismatches += std::abs(wav.At(back + i, 0) - wav.At(earlier + i, 0)) > 1;
    EXPECT_GT(wav.PeakOf(0, back, back + 4096), 1000);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MusicPlayTest, ALowPassAutomationFiltersItsClipsVoice)
{
    struct Case
    {
        float automation; // < 0: none
        SeReal32 lowPass; // of the clip's voice
    };
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {70.0f, 70.0f}};
    double levels[3] = {};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.automation);
        if (i > 0)
            Restart();
        BankMusicTrack track = ToneTrack(MediaA, {ToneClip(0, DurationMs)});
        if (c.automation >= 0.0f)
            track.automation = {{0, SeClipAutomation::LowPass,
                {BankGraphPoint::Value(0, c.automation), BankGraphPoint::Value(5.0f, c.automation)}}};
        LoadA({{TrackA, track}}, {{MediaA, Tone(1000.0, DurationSamples)}});
        PostA(0);
        ASSERT_TRUE(Pump(20));
        const std::vector<SeReal32> lowPass = Locked(
            []
            {
                std::vector<SeReal32> values;
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if (i->Sound()->ID() == TrackA)
                        values.push_back(i->LowPass());
                return values;
            });
        EXPECT_EQ(lowPass, std::vector<SeReal32>{c.lowPass});
        const RenderedWav wav = StopAndRead();
        const size_t start = static_cast<size_t>(m_firstFrame) * CSeAudioClock::FrameLength;
        levels[i] = wav.Level(0, start + 4096, start + 16384);
    }
    EXPECT_NEAR(levels[1], levels[0], 0.01) << "a curve at 0 leaves the tone as it is";
    EXPECT_LT(levels[2], levels[0] - 3.0) << levels[2] << " vs " << levels[0];
}

TEST_F(MusicPlayTest, AStingerWithNoSyncPointLeftInItsSegmentTakesTheNextSegmentsOnlyWithALookAheadOfOne)
{
    constexpr SeUniqueID Stinger = 0x540, StingerTrack = 0x640, StingerMedia = 0x3140;
    constexpr SeTriggerID Hit = 0x61;
    // Posted after A's user cue (144,000), with NextUserCue: A has none left, B's is at 336,000.
    struct Case
    {
        SeUInt32 lookAheadCount;
        std::vector<int64_t> starts;
    };
    const Case cases[] = {{1, {336000}}, {0, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lookAheadCount);
        if (&c != cases)
            Restart();
        BankMusicRule exitRule;
        exitRule.syncType = SeMusicSync_ExitCue;
        exitRule.playPostExit = true;
        exitRule.playPreEntry = true;
        LoadPlaylist(
            BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA), BankPlaylistItem::Segment(SegmentB)}, 1),
            exitRule, {{Hit, Stinger, SeMusicSync_NextUserCue, 0, 1000, c.lookAheadCount}},
            {BankMusicItems::MusicTrack(StingerTrack, ToneTrack(StingerMedia, {ToneClip(0, 500.0)})),
                Segment(Stinger, 500.0, {0.0, 500.0}, {StingerTrack})},
            {{StingerMedia, Tone(1500.0, 24000)}});
        LEngine::SetRecorder(&m_log);
        m_log.Clear();
        Post(PlayList, 0);
        ASSERT_TRUE(Pump(150));
        ASSERT_EQ(SoundEngine::PostTrigger(Hit, Object), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(FrameOf(336000) + 4 - Frame()));
        EXPECT_EQ(StartsOf(StingerTrack), c.starts);
        StopAndRead();
    }
}

TEST_F(MusicPlayTest, ClipsWithFadeInAutomationStartOnAFrameBoundary)
{
    // At 10,000, 784 samples into its frame: the nearer boundary is the next, 10,240. At 10,300,
    // 60 samples in, the previous boundary lies before the clip's source begins: the next, 11,264.
    BankMusicTrack early = ToneTrack(MediaA, {ToneClip(10000.0 / 48.0, 500.0)});
    BankMusicTrack late = ToneTrack(MediaB, {ToneClip(10300.0 / 48.0, 500.0)});
    for (BankMusicTrack* track : {&early, &late})
        track->automation = {
            {0, SeClipAutomation::FadeIn, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(0.1f, 1)}}};
    LoadA({{TrackA, early}, {TrackB, late}}, {{MediaA, Tone(1000.0, 24000)}, {MediaB, Tone(500.0, 24000)}});
    LEngine::SetRecorder(&m_log);
    PostA(0);
    ASSERT_TRUE(Pump(FrameOf(11264) + 2 - Frame()));
    EXPECT_EQ(StartsOf(TrackA), std::vector<int64_t>{10240});
    EXPECT_EQ(StartsOf(TrackB), std::vector<int64_t>{11264});
    StopAndRead();
}

TEST_F(MusicPlayTest, PausingTheMusicAppliesAStateChangeItHeldAtOnce)
{
    constexpr SeStateGroupID Group = 0x77;
    constexpr SeStateID Quiet = 0x1001;
    constexpr SeUniqueID QuietSet = 0x900;
    Locked([] { return g_pStateGroupMgr->AddStateGroup(Group); });
    BankMusicTrack track = ToneTrack(MediaA, {ToneClip(0, DurationMs)});
    track.params.stateGroups = {{Group, SeMusicSync_NextBar, {{Quiet, QuietSet}}}};
    LoadA({{TrackA, track}}, {{MediaA, Tone(1000.0, DurationSamples)}},
        {BankWriter::StateItem(QuietSet, {BankStateProperty::Float(0, -12.0f)})});
    PostA(0);
    ASSERT_TRUE(Pump(30));
    ASSERT_EQ(SoundEngine::SetState(Group, Quiet), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    auto state = [] { return Locked([] { return g_pStateGroupMgr->GetState(Group); }); };
    ASSERT_NE(state(), Quiet) << "held until the bar at 120,000";
    ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(PlayA, SeActionOnEvent_Pause), SE_Success);
    ASSERT_TRUE(Flush());
    // The pause's frame queues the change; the game's next RenderAudio lets it run.
    ASSERT_TRUE(Pump(1));
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(state(), Quiet);
    EXPECT_LT(Frame(), FrameOf(120000));
    StopAndRead();
}

TEST_F(MusicPlayTest, AFadeOutThatWouldBeginBeforeTheSourcesEntryStopsTheSourceAtOnce)
{
    // A 1,000 ms fade-out offset 5 s before A's exit would begin before A's entry: what is left of
    // it is less than nothing, so A stops without a fade where B enters, at the bar at 120,000.
    BankMusicRule barRule;
    barRule.syncType = SeMusicSync_NextBar;
    barRule.fadeOut = {1000, 4, -5000};
    barRule.playPreEntry = true;
    LoadPlaylist(BankPlaylistItem::Group(0, {BankPlaylistItem::Segment(SegmentA), BankPlaylistItem::Segment(SegmentB)}),
        barRule);
    LEngine::SetRecorder(&m_log);
    Post(PlayList, 0);
    ASSERT_TRUE(Pump(200));
    const std::vector<std::pair<SeUniqueID, int64_t>> starts = Starts();
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[1], (std::pair<SeUniqueID, int64_t>{TrackB, 120000 - Entry}));
    const std::vector<RecordedVoiceFrame> frames = m_log.Frames(TrackA);
    ASSERT_FALSE(frames.empty());
    // Its stop falls inside the frame holding 120,000, which it plays at full gain up to the stop;
    // the voice is stopped in the next.
    EXPECT_EQ(frames.back().frame, FrameOf(120000) + 1);
    for (const RecordedVoiceFrame& f : frames)
    {
        if (f.frame <= FrameOf(120000))
        {
            EXPECT_FLOAT_EQ(f.gain, 1.0f) << f.frame - m_firstFrame;
        }
    }
    StopAndRead();
}
