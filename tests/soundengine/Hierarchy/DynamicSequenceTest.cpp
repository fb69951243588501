// Dynamic sequences: the game's list of sounds played one after the other on one object, edited
// while it plays, with a callback at the end of every item.
#include "HierarchyTestSupport.h"

#include "Api/SoundEngineDynamicSequence.h"
#include "Events/SeCallback.h"

#include <atomic>

namespace DynamicSequenceTestCases
{

using namespace SE;
using namespace SE::Tools;
namespace DynamicSequence = SE::SoundEngine::DynamicSequence;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID SoundA = 0x201;
constexpr SeUniqueID SoundB = 0x202;
constexpr SeUniqueID SoundC = 0x203;

// What the sequence called back: {type, node} in order.
struct Calls
{
    std::mutex mutex;
    std::vector<std::pair<SeUInt32, SeUniqueID>> calls;
    std::vector<void*> customInfo;

    std::vector<std::pair<SeUInt32, SeUniqueID>> Get()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return calls;
    }
};

void Record(SeUInt32 type, void* info)
{
    auto* head = static_cast<SeCallbackInfo*>(info);
    auto* calls = static_cast<Calls*>(head->cookie);
    std::lock_guard<std::mutex> guard(calls->mutex);
    if (type == SeCallback_EndOfDynamicSequenceItem)
    {
        auto* item = static_cast<SeDynamicSequenceItemCallbackInfo*>(info);
        calls->calls.push_back({type, item->audioNodeId});
        calls->customInfo.push_back(item->customInfo);
    }
    else
    {
        calls->calls.push_back({type, 0});
    }
}

constexpr SeUInt32 Item = SeCallback_EndOfDynamicSequenceItem;
constexpr SeUInt32 End = SeCallback_EndOfEvent;

class DynamicSequenceTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankDescription game;
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        for (SeUniqueID id : {SoundA, SoundB, SoundC})
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), sound));
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    SePlayingID Open(DynamicSequence::DynamicSequenceType type)
    {
        return DynamicSequence::Open(7, Item | End, &Record, &m_calls, type);
    }

    static void Enqueue(SePlayingID id, std::initializer_list<SeUniqueID> nodes)
    {
        DynamicSequence::Playlist* list = DynamicSequence::LockPlaylist(id);
        ASSERT_NE(list, nullptr);
        for (SeUniqueID node : nodes)
            EXPECT_TRUE(list->Enqueue(node, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(node + 1))));
        EXPECT_EQ(DynamicSequence::UnlockPlaylist(id), SE_Success);
    }

    std::vector<SeUniqueID> Started(SeUniqueID sound = 0)
    {
        std::vector<SeUniqueID> started;
        for (const RecordedCommand& c : m_log.Commands(sound))
            if (c.command == LEngine::SeLECommand_Play || c.command == LEngine::SeLECommand_PlayPaused)
                started.push_back(c.sound);
        return started;
    }

    Calls m_calls;
};
} // namespace

TEST_F(DynamicSequenceTest, AListWithANodeZeroPlaysItsSoundsAndCallsBackForEveryItem)
{
    struct Case
    {
        const char* what;
        DynamicSequence::DynamicSequenceType type;
        bool bAtEndingNotice; // B starts at A's ending notice, else when A's voice ends
    };
    const Case cases[] = {
        {"normal transitions", DynamicSequence::DynamicSequenceType_NormalTransition, false},
        {"sample accurate", DynamicSequence::DynamicSequenceType_SampleAccurate, true},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        m_calls.calls.clear();
        m_calls.customInfo.clear();
        m_log.Clear();
        const SePlayingID id = Open(c.type);
        ASSERT_NE(id, SE_INVALID_PLAYING_ID);
        Enqueue(id, {SoundA, 0, SoundB});
        ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        EXPECT_EQ(Started(), std::vector<SeUniqueID>{SoundA}) << c.what;
        EXPECT_TRUE(m_calls.Get().empty()) << c.what;

        m_log.Script(SoundA, VoiceReport::Ending, Frame(), 200.0f);
        ASSERT_TRUE(Pump(2));
        EXPECT_EQ(Started(SoundB).size(), c.bAtEndingNotice ? 1u : 0u) << c.what;
        if (c.bAtEndingNotice)
        {
            // B continues A's voice: the same chain id.
            Locked(
                [&]
                {
                    std::vector<SeUInt32> ids;
                    for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                        ids.push_back(i->ContinuationID());
                    ASSERT_EQ(ids.size(), 2u);
                    EXPECT_NE(ids[0], 0u);
                    EXPECT_EQ(ids[0], ids[1]);
                });
        }
        m_log.Script(SoundA, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(2));
        EXPECT_EQ(Started(), (std::vector<SeUniqueID>{SoundA, SoundB})) << c.what;

        // Closing ends the playing id once B has ended; a second close finds it closed.
        EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
        EXPECT_EQ(DynamicSequence::Close(id), SE_Fail);
        ASSERT_TRUE(Flush());
        m_log.Script(SoundB, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(3));
        const std::vector<std::pair<SeUInt32, SeUniqueID>> expected = c.bAtEndingNotice
            ? std::vector<std::pair<SeUInt32, SeUniqueID>>{{Item, 0}, {Item, SoundA}, {Item, SoundB}, {End, 0}}
            : std::vector<std::pair<SeUInt32, SeUniqueID>>{{Item, SoundA}, {Item, 0}, {Item, SoundB}, {End, 0}};
        EXPECT_EQ(m_calls.Get(), expected) << c.what;
        EXPECT_EQ(LiveVoices(), 0u);
        std::lock_guard<std::mutex> guard(m_calls.mutex);
        EXPECT_EQ(m_calls.customInfo.size(), 3u);
    }
}

TEST_F(DynamicSequenceTest, AnEmptyListWaitsUntilItemsAreAdded)
{
    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
    ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_TRUE(Started().empty());
    Enqueue(id, {SoundC});
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Started(), std::vector<SeUniqueID>{SoundC});
    // Dry again after C: the next item added starts at once.
    m_log.Script(SoundC, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(2));
    Enqueue(id, {SoundB});
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Started(), (std::vector<SeUniqueID>{SoundC, SoundB}));
    EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
}

TEST_F(DynamicSequenceTest, ItemsThatCannotPlayAreReportedAndSkipped)
{
    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
    // 0x2FF is in no bank.
    Enqueue(id, {0x2FF, SoundB});
    ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Started(), std::vector<SeUniqueID>{SoundB});
    EXPECT_EQ(m_calls.Get(), (std::vector<std::pair<SeUInt32, SeUniqueID>>{{Item, 0x2FF}}));
    EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
}

TEST_F(DynamicSequenceTest, PausedTwiceAndResumedOnceStaysPaused)
{
    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
    Enqueue(id, {SoundA});
    ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    const auto pauses = [&]
    {
        return Locked(
            []
            {
                SeInt32 paused = 0;
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    paused += i->IsPaused() ? 1 : 0;
                return paused;
            });
    };
    ASSERT_EQ(DynamicSequence::Pause(id), SE_Success);
    ASSERT_EQ(DynamicSequence::Pause(id), SE_Success);
    ASSERT_EQ(DynamicSequence::Resume(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(pauses(), 1);
    ASSERT_EQ(DynamicSequence::Resume(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(pauses(), 0);
    EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
}

TEST_F(DynamicSequenceTest, CommandsOnUnknownOrClosedSequencesFail)
{
    EXPECT_EQ(DynamicSequence::Play(12345), SE_Fail);
    EXPECT_EQ(DynamicSequence::LockPlaylist(12345), nullptr);
    EXPECT_EQ(DynamicSequence::UnlockPlaylist(12345), SE_Fail);
    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_SampleAccurate);
    EXPECT_EQ(DynamicSequence::UnlockPlaylist(id), SE_Fail) << "not locked";
    EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
    for (SERESULT result : {DynamicSequence::Play(id), DynamicSequence::Pause(id), DynamicSequence::Resume(id),
             DynamicSequence::Stop(id), DynamicSequence::Break(id), DynamicSequence::Close(id)})
        EXPECT_EQ(result, SE_Fail);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(m_calls.Get(), (std::vector<std::pair<SeUInt32, SeUniqueID>>{{End, 0}}));
    EXPECT_EQ(DynamicSequence::LockPlaylist(id), nullptr) << "gone once closed";
}

TEST_F(DynamicSequenceTest, AListLockedWhileTheSequenceClosesStaysUntilUnlocked)
{
    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
    ASSERT_TRUE(Flush());
    DynamicSequence::Playlist* list = DynamicSequence::LockPlaylist(id);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(DynamicSequence::Close(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    // The audio thread has let go of the sequence; the game still edits its list.
    SeExternalSourceInfo source{};
    source.cookie = 1;
    EXPECT_TRUE(list->Enqueue(SoundA, 0, nullptr, 1, &source));
    EXPECT_TRUE(list->Enqueue(SoundB));
    list->Erase(1);
    EXPECT_EQ(DynamicSequence::UnlockPlaylist(id), SE_Success);
    EXPECT_EQ(DynamicSequence::LockPlaylist(id), nullptr);
}

TEST_F(DynamicSequenceTest, ItemsLeftUnplayedGiveTheirExternalSourcesBack)
{
    const SeWChar name[] = {'a', '.', 'w', 'e', 'm', 0};
    SeExternalSourceInfo source{};
    source.cookie = 1;
    source.fileName = name;
    // A plays; the sequence is stopped and closed with B and C unplayed, each holding a copy of
    // its external sources.
    const auto run = [&]
    {
        const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
        DynamicSequence::Playlist* list = DynamicSequence::LockPlaylist(id);
        ASSERT_NE(list, nullptr);
        for (SeUniqueID node : {SoundA, SoundB, SoundC})
            EXPECT_TRUE(list->Enqueue(node, 0, nullptr, 1, &source));
        EXPECT_EQ(DynamicSequence::UnlockPlaylist(id), SE_Success);
        ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        ASSERT_EQ(DynamicSequence::Stop(id), SE_Success);
        ASSERT_EQ(DynamicSequence::Close(id), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(3));
        EXPECT_EQ(LiveVoices(), 0u);
    };
    const auto used = []
    {
        return Locked(
            []
            {
                MemoryMgr::PoolMemInfo info{};
                MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
                return info.uUsed;
            });
    };
    // The first run leaves what the engine keeps for good (its lists' first blocks).
    run();
    const SeUInt32 before = used();
    run();
    run();
    EXPECT_EQ(used(), before);
}

TEST_F(DynamicSequenceTest, AStopOfEverythingStopsTheSequenceWhichPlaysOnWhenToldTo)
{
    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
    Enqueue(id, {SoundA, SoundB});
    ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    SoundEngine::StopAll(7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(3));
    EXPECT_EQ(Started(), std::vector<SeUniqueID>{SoundA}) << "nothing follows a stopped item";
    EXPECT_EQ(LiveVoices(), 0u);
    ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Started(), (std::vector<SeUniqueID>{SoundA, SoundB}));
    EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
}

TEST_F(DynamicSequenceTest, AContinuousContainerAsAnItemPlaysItsChainBeforeTheNextItem)
{
    struct Case
    {
        const char* what;
        SeUInt8 mode; // the container's transition
        SeReal32 endingMs; // each sound's ending notice before its end (0: none)
    };
    const Case cases[] = {
        {"next sound at the end", 0, 0.0f},
        {"crossfade at the ending notice", 1, 1000.0f},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        m_calls.calls.clear();
        m_calls.customInfo.clear();
        m_log.Clear();
        // Container 0x400 plays A then B as a chain; the list is [container, C].
        BankDescription chain;
        BankRandomSequence sequence;
        sequence.playMode = 1;
        sequence.continuous = true;
        sequence.transitionMode = c.mode;
        sequence.transitionMs = 100.0f;
        sequence.children = {SoundA, SoundB};
        sequence.playlist = {{SoundA, 50000u}, {SoundB, 50000u}};
        BankNodeParams container;
        container.outputBusId = MasterBus;
        chain.items.push_back(BankItems::RandomSequence(0x400, sequence, container));
        ASSERT_EQ(Load("Chain", chain), SE_Success);

        const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
        Enqueue(id, {0x400, SoundC});
        ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        for (SeUniqueID sound : {SoundA, SoundB, SoundC})
        {
            ASSERT_FALSE(Started().empty()) << c.what;
            EXPECT_EQ(Started().back(), sound) << c.what;
            if (c.endingMs > 0.0f)
            {
                m_log.Script(sound, VoiceReport::Ending, Frame(), c.endingMs);
                ASSERT_TRUE(Pump(2));
            }
            m_log.Script(sound, VoiceReport::Destroyed, Frame());
            ASSERT_TRUE(Pump(50));
        }
        EXPECT_EQ(Started(), (std::vector<SeUniqueID>{SoundA, SoundB, SoundC})) << c.what;
        // The container's chain is one item of the list: it ends once, with its last sound.
        EXPECT_EQ(m_calls.Get(), (std::vector<std::pair<SeUInt32, SeUniqueID>>{{Item, 0x400}, {Item, SoundC}}))
            << c.what;
        EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
    }
}

TEST_F(DynamicSequenceTest, ItemDelaysBecomeStartOffsetsInSamples)
{
    struct Case
    {
        const char* what;
        DynamicSequence::DynamicSequenceType type;
    };
    const Case cases[] = {
        {"normal transitions", DynamicSequence::DynamicSequenceType_NormalTransition},
        {"sample accurate", DynamicSequence::DynamicSequenceType_SampleAccurate},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        m_log.Clear();
        const SePlayingID id = Open(c.type);
        DynamicSequence::Playlist* list = DynamicSequence::LockPlaylist(id);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->Enqueue(SoundA, 10));
        EXPECT_TRUE(list->Enqueue(SoundB, 25));
        EXPECT_EQ(DynamicSequence::UnlockPlaylist(id), SE_Success);
        ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        m_log.Script(SoundA, VoiceReport::Ending, Frame(), 200.0f);
        ASSERT_TRUE(Pump(2));
        m_log.Script(SoundA, VoiceReport::Destroyed, Frame());
        ASSERT_TRUE(Pump(2));
        std::vector<std::pair<SeUniqueID, SeInt32>> offsets;
        for (const RecordedCommand& command : m_log.Commands())
            if (command.command == LEngine::SeLECommand_Play)
                offsets.push_back({command.sound, command.startOffset});
        ASSERT_EQ(offsets.size(), 2u) << c.what;
        EXPECT_EQ(offsets[0].first, SoundA);
        EXPECT_EQ(offsets[1].first, SoundB);
        EXPECT_EQ(offsets[0].second, 480) << c.what << ": 10 ms at 48000 Hz";
        EXPECT_EQ(offsets[1].second, 1200) << c.what << ": 25 ms at 48000 Hz";
        EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
    }
}

TEST_F(DynamicSequenceTest, ABreakLetsTheLoopingItemPlayOutAndNothingFollows)
{
    // A loops for ever.
    BankDescription looping;
    BankNodeParams sound;
    sound.outputBusId = MasterBus;
    sound.properties = {BankProperty::Int(7, 0)};
    constexpr SeUniqueID Loop = 0x204;
    looping.items.push_back(BankItems::Sound(Loop, BankItems::InBankSource(Loop, 0), sound));
    ASSERT_EQ(Load("Looping", looping), SE_Success);

    const SePlayingID id = Open(DynamicSequence::DynamicSequenceType_NormalTransition);
    Enqueue(id, {Loop, SoundB});
    ASSERT_EQ(DynamicSequence::Play(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    ASSERT_EQ(Started(), std::vector<SeUniqueID>{Loop});
    ASSERT_EQ(DynamicSequence::Break(id), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    std::vector<SeUInt32> commands;
    for (const RecordedCommand& command : m_log.Commands(Loop))
        commands.push_back(command.command);
    EXPECT_EQ(commands, (std::vector<SeUInt32>{LEngine::SeLECommand_Play, LEngine::SeLECommand_StopLooping}))
        << "the loop ends where it is, without a stop";
    m_log.Script(Loop, VoiceReport::Destroyed, Frame());
    ASSERT_TRUE(Pump(3));
    EXPECT_EQ(Started(), std::vector<SeUniqueID>{Loop}) << "nothing follows a broken item";
    EXPECT_EQ(m_calls.Get(), (std::vector<std::pair<SeUInt32, SeUniqueID>>{{Item, Loop}}));
    EXPECT_EQ(LiveVoices(), 0u);
    EXPECT_EQ(DynamicSequence::Close(id), SE_Success);
}

} // namespace DynamicSequenceTestCases
