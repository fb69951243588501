// Random/sequence containers in continuous mode: one play runs the playlist as a chain of items,
// each started by the item before it at the moment its container's transition asks for.
#include "RandomSequenceTestSupport.h"

#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Playback/CSeContinuousPlaybackInstance.h"

#include <algorithm>
#include <atomic>
#include <set>

using namespace SE;
using namespace SE::Tools;

namespace
{
class ContinuousPlaybackTest : public RandomSequenceFixture
{
protected:
    static constexpr SeUniqueID BreakEvent = 0x311;

    // A continuous container of count sounds; BreakEvent breaks it.
    SERESULT LoadChain(BankRandomSequence settings, SeUInt32 count)
    {
        settings.continuous = true;
        BankDescription game = ContainerBank(settings, count);
        AddEvent(game, BreakEvent, 0x302, 0x1C03, Container);
        return Load("Game", game);
    }

    // A fresh engine with a sequence chain of count sounds in the transition mode, posted and two
    // frames in: the first item plays.
    void StartSequenceChain(SeUInt8 mode, SeReal32 transitionMs, SeUInt32 count)
    {
        Stop();
        SetUp();
        BankRandomSequence sequence;
        sequence.playMode = 1;
        sequence.transitionMode = mode;
        sequence.transitionMs = transitionMs;
        ASSERT_EQ(LoadChain(sequence, count), SE_Success);
        m_log.Clear();
        Post();
        ASSERT_TRUE(Pump(2));
    }

    SePlayingID Post()
    {
        m_ended = false;
        auto callback = [](SeUInt32, void* info)
        { static_cast<std::atomic<bool>*>(static_cast<SeCallbackInfo*>(info)->cookie)->store(true); };
        const SePlayingID id = SoundEngine::PostEvent(Event, 7, SeCallback_EndOfEvent, callback, &m_ended);
        EXPECT_TRUE(Flush());
        return id;
    }

    // The play commands seen so far, from index seen on.
    std::vector<RecordedCommand> NewPlays(size_t& seen)
    {
        std::vector<RecordedCommand> plays;
        const std::vector<RecordedCommand> commands = m_log.Commands();
        for (; seen < commands.size(); ++seen)
            if (commands[seen].command == LEngine::SeLECommand_Play
                || commands[seen].command == LEngine::SeLECommand_PlayPaused)
                plays.push_back(commands[seen]);
        return plays;
    }

    // Plays the chain once, every item's voice ending the frame after it starts, until the
    // event ends: the positions (1-based) of the items in order.
    std::vector<SeUInt32> RunChain(SeUInt32 maxFrames = 400)
    {
        m_log.Clear();
        Post();
        size_t seen = 0;
        std::vector<SeUInt32> order;
        for (SeUInt32 frame = 0; frame < maxFrames && !m_ended; ++frame)
        {
            EXPECT_TRUE(Pump(1));
            for (const RecordedCommand& play : NewPlays(seen))
            {
                order.push_back(play.sound - Base);
                m_log.Script(play.sound, VoiceReport::Destroyed, Frame() + 1);
            }
        }
        EXPECT_TRUE(m_ended) << "the chain never ended";
        return order;
    }

    static constexpr SeUniqueID Inner = 0x410;
    static constexpr SeUniqueID D = 0x204;

    static BankNodeParams InChain()
    {
        BankNodeParams params;
        params.parentId = Container;
        return params;
    }

    // A sequence chain of the items, among them the inner container over its sounds and the
    // sound D.
    SERESULT LoadChainThrough(
        BankBuiltItem inner, const std::vector<SeUniqueID>& innerSounds, const std::vector<SeUniqueID>& items)
    {
        BankDescription game;
        BankNodeParams inInner;
        inInner.parentId = Inner;
        for (SeUniqueID sound : innerSounds)
            game.items.push_back(BankItems::Sound(sound, BankItems::InBankSource(sound, 0), inInner));
        for (SeUniqueID sound : items)
            if (sound != Inner)
                game.items.push_back(BankItems::Sound(sound, BankItems::InBankSource(sound, 0), InChain()));
        game.items.push_back(std::move(inner));
        BankRandomSequence settings;
        settings.playMode = 1;
        settings.continuous = true;
        settings.children = items;
        for (SeUniqueID item : items)
            settings.playlist.push_back({item, 50000u});
        BankNodeParams container;
        container.outputBusId = MasterBus;
        game.items.push_back(BankItems::RandomSequence(Container, settings, container));
        AddEvent(game, Event, 0x301, 0x0403, Container);
        return Load("Game", game);
    }

    std::atomic<bool> m_ended{false};
};
} // namespace

TEST_F(ContinuousPlaybackTest, ChainsPlayTheirPlaylistThenTheEventEnds)
{
    struct Case
    {
        const char* what;
        BankRandomSequence settings;
        SeUInt32 count;
        std::vector<SeUInt32> order;
    };
    BankRandomSequence pingPong;
    pingPong.playMode = 1;
    pingPong.restartBackward = true;
    pingPong.loopCount = 2;
    BankRandomSequence once;
    once.playMode = 1;
    BankRandomSequence twice;
    twice.playMode = 1;
    twice.loopCount = 2;
    BankRandomSequence single;
    single.loopCount = 3;
    const Case cases[] = {
        {"sequence A, B, C, restart backward, loop 2", pingPong, 3, {1, 2, 3, 2, 1, 2, 3, 2, 1}},
        {"sequence without loop", once, 3, {1, 2, 3}},
        {"sequence loop 2", twice, 3, {1, 2, 3, 1, 2, 3}},
        {"one item, loop 3", single, 1, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        ASSERT_EQ(LoadChain(c.settings, c.count), SE_Success) << c.what;
        EXPECT_EQ(RunChain(), c.order) << c.what;
        EXPECT_EQ(LiveVoices(), 0u) << c.what;
    }
}

TEST_F(ContinuousPlaybackTest, TransitionsStartTheNextItemWhenTheirModeSays)
{
    struct Case
    {
        const char* what;
        SeUInt8 mode;
        SeReal32 transitionMs;
        SeReal32 endingMs; // the ending notice's remaining time
        bool ends; // the first voice ends two frames after its notice
        bool fromEnd; // samples counted from the end, else from the notice
        SeUInt32 samples; // to the next item's start; the next frame is 1024
    };
    const Case cases[] = {
        {"crossfade: 3 s left, 2 s asked, 1.5 s taken", 1, 2000.0f, 3000.0f, false, false, 72000},
        {"crossfade with under 50 ms left: at the end", 1, 2000.0f, 40.0f, true, true, 1024},
        {"sample accurate: at the notice, no delay", 4, 0.0f, 300.0f, false, false, 1024},
        {"delay of 100 ms after the end", 3, 100.0f, 300.0f, true, true, 4800},
        {"none: at the end", 0, 0.0f, 300.0f, true, true, 1024},
        {"trigger rate of 100 ms: the rate and a frame after the notice", 5, 100.0f, 300.0f, false, false, 5824},
        {"trigger rate under a frame: two frames after the notice", 5, 10.0f, 300.0f, false, false, 2048},
    };
    for (const Case& c : cases)
    {
        StartSequenceChain(c.mode, c.transitionMs, 2);
        if (HasFatalFailure())
            return;
        const SeUInt32 notice = Frame();
        m_log.Script(Base + 1, VoiceReport::Ending, notice, c.endingMs);
        ASSERT_TRUE(Pump(2));
        const SeUInt32 end = Frame();
        if (c.ends)
            m_log.Script(Base + 1, VoiceReport::Destroyed, end);
        ASSERT_TRUE(Pump(1));
        if (c.mode == 1 && !c.ends)
        {
            EXPECT_TRUE(m_log.Commands(Base + 2).empty()) << c.what << ": not before the crossfade";
        }
        ASSERT_TRUE(Pump(c.mode == 1 ? 160 : 10));

        const std::vector<RecordedCommand> next = m_log.Commands(Base + 2);
        ASSERT_FALSE(next.empty()) << c.what;
        EXPECT_EQ(next[0].command, LEngine::SeLECommand_Play) << c.what;
        const SeUInt32 from = c.fromEnd ? end : notice;
        EXPECT_EQ((next[0].frame - from) * CSeAudioClock::FrameLength + next[0].startOffset, c.samples) << c.what;

        if (c.mode == 4)
        {
            // Both voices live: the second continues the first one's samples.
            Locked(
                [&]
                {
                    std::vector<SeUInt32> ids;
                    for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                        ids.push_back(i->ContinuationID());
                    ASSERT_EQ(ids.size(), 2u) << c.what;
                    EXPECT_NE(ids[0], 0u);
                    EXPECT_EQ(ids[0], ids[1]) << c.what;
                });
        }
        if (c.mode == 1 && !c.ends)
        {
            // The item before fades out as this one fades in, over the same whole frames
            // (1.5 s is 70.3 frames), and then stops.
            SeUInt32 fadeOut = 0, fadeIn = 0;
            for (const RecordedVoiceFrame& f : m_log.Frames())
                if (f.gain > 0.0f && f.gain < 1.0f)
                    ++(f.sound == Base + 1 ? fadeOut : fadeIn);
            EXPECT_EQ(fadeOut, 71u);
            EXPECT_EQ(fadeIn, 71u);
            EXPECT_TRUE(Locked(
                []
                {
                    for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                        if (i->Sound()->ID() == Base + 1 && !i->IsStopped())
                            return false;
                    return true;
                }));
        }
    }
}

TEST_F(ContinuousPlaybackTest, ADelayPastAnyCountOfSamplesHoldsTheNextItemBack)
{
    StartSequenceChain(3, 1e30f, 2);
    if (HasFatalFailure())
        return;
    m_log.Script(Base + 1, VoiceReport::Ending, Frame(), 300.0f);
    ASSERT_TRUE(Pump(2));
    m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(10));
    EXPECT_TRUE(m_log.Commands(Base + 2).empty()) << "the next item waits as long as a count of samples can hold";
    EXPECT_FALSE(m_ended.load());
}

TEST_F(ContinuousPlaybackTest, AShuffleChainPlaysPermutationsNeverStartingWithTheLastOne)
{
    BankRandomSequence shuffle;
    shuffle.randomMode = 1;
    shuffle.avoidRepeat = 1;
    shuffle.loopCount = 10;
    ASSERT_EQ(LoadChain(shuffle, 4), SE_Success);
    const std::vector<SeUInt32> order = RunChain(1000);
    ASSERT_EQ(order.size(), 40u);
    for (size_t cycle = 0; cycle < order.size(); cycle += 4)
    {
        std::vector<SeUInt32> items(order.begin() + cycle, order.begin() + cycle + 4);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, (std::vector<SeUInt32>{1, 2, 3, 4})) << "cycle at " << cycle;
        if (cycle > 0)
        {
            EXPECT_NE(order[cycle], order[cycle - 1]) << "cycle at " << cycle;
        }
    }
}

TEST_F(ContinuousPlaybackTest, AStoppedSequenceChainStartsAgainOnTheItemItStoppedOn)
{
    BankRandomSequence sequence;
    sequence.playMode = 1;
    ASSERT_EQ(LoadChain(sequence, 3), SE_Success);
    m_log.Clear();
    Post();
    ASSERT_TRUE(Pump(2));
    m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(3));
    ASSERT_EQ(m_log.Commands(Base + 2).size(), 1u) << "B plays";
    SoundEngine::StopAll();
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(10));
    EXPECT_TRUE(m_ended);
    EXPECT_TRUE(m_log.Commands(Base + 3).empty()) << "the chain ends with the stop";
    EXPECT_EQ(LiveVoices(), 0u);
    EXPECT_EQ(RunChain(), (std::vector<SeUInt32>{2, 3}));
}

TEST_F(ContinuousPlaybackTest, ABreakOfTheContainerEndsTheChainAfterTheCurrentItem)
{
    struct Case
    {
        const char* what;
        SeUInt8 mode;
        SeReal32 transitionMs;
    };
    // With a crossfade the next item already waits when the break comes.
    const Case cases[] = {{"next item at the end", 0, 0.0f}, {"next item waiting", 1, 2000.0f}};
    for (const Case& c : cases)
    {
        StartSequenceChain(c.mode, c.transitionMs, 3);
        if (HasFatalFailure())
            return;
        m_log.Script(Base + 1, VoiceReport::Ending, Frame(), 3000.0f);
        ASSERT_TRUE(Pump(2));
        SoundEngine::PostEvent(BreakEvent, 7);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(100));
        EXPECT_TRUE(m_log.Commands(Base + 2).empty()) << c.what;
        EXPECT_TRUE(m_ended) << c.what;
    }
}

TEST_F(ContinuousPlaybackTest, AnItemThatEndsBeforeItsCrossfadeIsNotFadedOutByTheNext)
{
    BankRandomSequence crossfade;
    crossfade.playMode = 1;
    crossfade.transitionMode = 1;
    crossfade.transitionMs = 2000.0f;
    ASSERT_EQ(LoadChain(crossfade, 2), SE_Success);
    m_log.Clear();
    Post();
    ASSERT_TRUE(Pump(2));
    m_log.Script(Base + 1, VoiceReport::Ending, Frame(), 3000.0f);
    ASSERT_TRUE(Pump(2));
    // Gone long before the next item would fade it out.
    m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(80));
    const std::vector<RecordedCommand> next = m_log.Commands(Base + 2);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].command, LEngine::SeLECommand_Play);
    EXPECT_EQ(m_log.Commands(Base + 1).size(), 1u) << "nothing more reaches the first item";
    m_log.Script(Base + 2, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(3));
    EXPECT_TRUE(m_ended);
}

TEST(PlaylistPositionHistory, LevelsBeyondThirtyTwoCountWithoutBeingWritten)
{
    SePlaylistPositionHistory history;
    for (SeUInt16 level = 0; level < 40; ++level)
        history.Push(static_cast<SeUInt16>(100 + level), level % 2 == 0);
    EXPECT_EQ(history.depth, 40u);
    EXPECT_EQ(history.positions[31], 131u);
    EXPECT_FALSE(history.IsContinuous(39)) << "no bit beyond the record";
    // Backing up to a continuous level passes over the levels the record cannot hold.
    history.LowerToContinuous();
    EXPECT_EQ(history.depth, 31u);
    history.Replace(7);
    EXPECT_EQ(history.positions[30], 7u);
    history.PopContinuous();
    EXPECT_EQ(history.depth, 29u);
}

TEST_F(ContinuousPlaybackTest, ALayerInAChainMovesItOnAfterItsLastChildEnds)
{
    ASSERT_EQ(LoadChainThrough(BankItems::LayerContainer(Inner, {Base + 1, Base + 2, Base + 3}, {}, InChain()),
                  {Base + 1, Base + 2, Base + 3}, {Inner, D}),
        SE_Success);
    m_log.Clear();
    Post();
    ASSERT_TRUE(Pump(2));
    size_t seen = 0;
    EXPECT_EQ(NewPlays(seen).size(), 3u) << "the layer's three sounds";
    for (SeUniqueID sound : {Base + 2, Base + 1, Base + 3})
    {
        m_log.Script(sound, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(3));
        const std::vector<RecordedCommand> plays = NewPlays(seen);
        if (sound != Base + 3)
        {
            EXPECT_TRUE(plays.empty()) << "a sibling still plays";
            continue;
        }
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].sound, D);
    }
    m_log.Script(D, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(3));
    EXPECT_TRUE(m_ended);
}

TEST_F(ContinuousPlaybackTest, AnItemWithNothingToPlayHandsTheChainsFadesOn)
{
    // Base + 1, then an empty layer, then D: the first item ends while the chain fades out over
    // 1 s, and the layer passes the chain on to D.
    struct Case
    {
        const char* what;
        SeActionOnEventType action;
        bool stopped; // else paused
    };
    const Case cases[] = {
        {"a stop fade-out ends the chain", SeActionOnEvent_Stop, true},
        {"a pause fade-out leaves the chain paused", SeActionOnEvent_Pause, false},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        ASSERT_EQ(LoadChainThrough(BankItems::LayerContainer(Inner, {}, {}, InChain()), {}, {Base + 1, Inner, D}),
            SE_Success);
        m_log.Clear();
        Post();
        ASSERT_TRUE(Pump(2));
        ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(Event, c.action, 7, 1000), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(5));
        m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(120));
        const bool dPlaysOn = Locked(
            []
            {
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if (i->Sound()->ID() == D && !i->IsStopped() && !i->IsPaused())
                        return true;
                return false;
            });
        EXPECT_FALSE(dPlaysOn) << c.what;
        EXPECT_EQ(m_ended.load(), c.stopped) << c.what;
        if (c.stopped)
            continue;
        ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(Event, SeActionOnEvent_Resume, 7), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(15));
        EXPECT_TRUE(Locked(
            []
            {
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if (i->Sound()->ID() == D && !i->IsPaused())
                        return true;
                return false;
            }))
            << c.what << ": a resume lets D play";
    }
}

TEST_F(ContinuousPlaybackTest, TheNextItemFollowsTheFadesStillRunningOnTheItemBefore)
{
    struct Case
    {
        const char* what;
        SeActionOnEventType action;
        bool endsStopped; // else paused
    };
    // The first item's voice ends while its fade of 1 s still runs: the next one starts on the
    // same fade and ends it with the first.
    const Case cases[] = {
        {"a stop fade-out stops the next item too", SeActionOnEvent_Stop, true},
        {"a pause fade-out pauses the next item too", SeActionOnEvent_Pause, false},
    };
    for (const Case& c : cases)
    {
        StartSequenceChain(0, 0.0f, 3);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(Event, c.action, 7, 1000), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(10));
        m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(3));
        ASSERT_EQ(m_log.Commands(Base + 2).size(), 1u) << c.what << ": the next item starts";
        ASSERT_TRUE(Pump(60));
        std::vector<SeReal32> gains;
        for (const RecordedVoiceFrame& f : m_log.Frames(Base + 2))
            gains.push_back(f.gain);
        ASSERT_GT(gains.size(), 2u) << c.what;
        EXPECT_LT(gains.front(), 0.8f) << c.what << ": it joins the fade where it is";
        EXPECT_TRUE(std::is_sorted(gains.rbegin(), gains.rend())) << c.what << ": and goes down with it";
        const bool paused = Locked(
            []
            {
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if (i->Sound()->ID() == Base + 2)
                        return i->IsPaused();
                return false;
            });
        if (c.endsStopped)
        {
            EXPECT_TRUE(m_log.Commands(Base + 3).empty()) << c.what << ": the chain ends";
            EXPECT_EQ(LiveVoices(), 0u) << c.what;
            EXPECT_TRUE(m_ended) << c.what;
        }
        else
        {
            EXPECT_TRUE(paused) << c.what;
            ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(Event, SeActionOnEvent_Resume, 7), SE_Success);
            ASSERT_TRUE(Flush());
            ASSERT_TRUE(Pump(2));
            EXPECT_FALSE(Locked([] { return CSeVoiceManager::FirstLive()->IsPaused(); })) << c.what;
        }
    }
}

TEST_F(ContinuousPlaybackTest, ItemsThatOverlapTheNextKeepTheirPlaceWhenSought)
{
    struct Case
    {
        const char* what;
        SeUInt8 mode;
        bool sought;
    };
    const Case cases[] = {
        {"no transition", 0, true},
        {"delay", 3, true},
        {"crossfade", 1, false},
        {"trigger rate", 5, false},
        {"sample accurate, not yet continuing a voice", 4, false},
    };
    for (const Case& c : cases)
    {
        StartSequenceChain(c.mode, 100.0f, 2);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(SoundEngine::SeekOnEvent(Event, 7, SeTimeMs{500}), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        const std::vector<RecordedCommand> commands = m_log.Commands(Base + 1);
        const bool sought = std::any_of(commands.begin(), commands.end(),
            [](const RecordedCommand& command) { return command.command == LEngine::SeLECommand_Seek; });
        EXPECT_EQ(sought, c.sought) << c.what;
    }
}

TEST_F(ContinuousPlaybackTest, APausedChainStartsItsNextItemPaused)
{
    BankRandomSequence sequence;
    sequence.playMode = 1;
    ASSERT_EQ(LoadChain(sequence, 2), SE_Success);
    m_log.Clear();
    Post();
    ASSERT_TRUE(Pump(2));
    ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(Event, SeActionOnEvent_Pause, 7), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    m_log.Script(Base + 1, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(3));
    const std::vector<RecordedCommand> next = m_log.Commands(Base + 2);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].command, LEngine::SeLECommand_PlayPaused);
}
