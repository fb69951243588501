// Switch containers: which children a play starts for the switch of its game object or the
// current state, play-first-only children, and in continuous mode the fades and plays a switch
// change makes, pauses, stops, and kept plays that end with their unregistered object.
#include "HierarchyTestSupport.h"
#include "../Banks/MediaLook.h"

#include "Base/SoundEngineState.h"
#include "Hierarchy/Containers/CSeSwitchContainer.h"

#include <algorithm>
#include <atomic>

namespace SwitchContainerTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID S1 = 0x201;
constexpr SeUniqueID S2 = 0x202;
constexpr SeUniqueID S3 = 0x203;
constexpr SeUniqueID Container = 0x400;
constexpr SeUniqueID PlayEvent = 0x310;
constexpr SeUniqueID StopEvent = 0x311;
constexpr SeUniqueID PauseEvent = 0x312;
constexpr SeUInt32 GroupG = 0x50;
constexpr SeUInt32 StateGroup = 0x60;
constexpr SeUInt32 A = 0xA;
constexpr SeUInt32 B = 0xB;
constexpr SeUInt32 C = 0xC;

// Switch A lists s1, switch B lists s2 and s3.
BankSwitchContainer TwoSwitches(bool continuous = false)
{
    BankSwitchContainer settings;
    settings.groupId = GroupG;
    settings.continuous = continuous;
    settings.children = {S1, S2, S3};
    settings.switches = {{A, {S1}}, {B, {S2, S3}}};
    return settings;
}

BankAction On(SeUInt16 type, SeUniqueID target)
{
    BankAction action;
    action.type = type;
    action.targetId = target;
    return action;
}

struct EndCounter
{
    std::atomic<int> ends{0};

    static void Callback(SeUInt32 type, void* info)
    {
        if (type == SeCallback_EndOfEvent)
            ++static_cast<EndCounter*>(static_cast<SeCallbackInfo*>(info)->cookie)->ends;
    }
};
} // namespace

class SwitchContainerTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.settings = BankProjectSettings{};
        init.settings->stateGroups = {{StateGroup, 0, {}}};
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(8), SE_Success);
    }

    SERESULT LoadContainer(const BankSwitchContainer& settings)
    {
        BankDescription game;
        BankNodeParams sound;
        sound.parentId = Container;
        for (SeUniqueID id : {S1, S2, S3})
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), sound));
        BankNodeParams container;
        container.outputBusId = MasterBus;
        game.items.push_back(BankItems::SwitchContainer(Container, settings, container));
        game.items.push_back(BankItems::Action(0x301, On(0x0403, Container)));
        game.items.push_back(BankItems::Action(0x302, On(0x0103, Container)));
        game.items.push_back(BankItems::Action(0x303, On(0x0203, Container)));
        game.items.push_back(BankWriter::EventItem(PlayEvent, {0x301}));
        game.items.push_back(BankWriter::EventItem(StopEvent, {0x302}));
        game.items.push_back(BankWriter::EventItem(PauseEvent, {0x303}));
        return Load("Game", game);
    }

    void Post(SeUniqueID event, SeGameObjectID object, EndCounter* counter = nullptr)
    {
        ASSERT_NE(counter ? SoundEngine::PostEvent(event, object, SeCallback_EndOfEvent, &EndCounter::Callback, counter)
                          : SoundEngine::PostEvent(event, object),
            SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }

    void Switch(SeUInt32 value, SeGameObjectID object)
    {
        ASSERT_EQ(SoundEngine::SetSwitch(GroupG, value, object), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }

    // The sounds the commands of that kind reached, in order, with their game objects.
    std::vector<std::pair<SeUniqueID, SeGameObjectID>> Commanded(SeUInt32 kind)
    {
        std::vector<std::pair<SeUniqueID, SeGameObjectID>> out;
        for (const RecordedCommand& command : m_log.Commands())
            if (command.command == kind)
                out.push_back({command.sound, Locked([&] { return command.instance->GameObj()->ID(); })});
        return out;
    }
    std::vector<SeUniqueID> Played()
    {
        std::vector<SeUniqueID> out;
        for (const RecordedCommand& command : m_log.Commands())
            if (command.command == LEngine::SeLECommand_Play || command.command == LEngine::SeLECommand_PlayPaused)
                out.push_back(command.sound);
        return out;
    }

    // Outlives the engine's end, which ends the events still playing.
    EndCounter m_counter;

    SeUInt32 KeptPlays()
    {
        return Locked(
            []
            {
                auto* node = static_cast<CSeSwitchContainer*>(g_pIndex->GetNodePtrAndAddRef(Container, false));
                const SeUInt32 count = node->ContinuousPlayCount();
                node->Release();
                return count;
            });
    }
};

TEST_F(SwitchContainerTest, AStepPlayStartsTheChildrenOfTheCurrentValue)
{
    struct Case
    {
        const char* what;
        SeUInt32 groupType;
        SeUInt32 value;
        SeUInt32 defaultSwitch;
        std::vector<SeUniqueID> played;
    };
    const Case cases[] = {
        {"switch A", 0, A, 0, {S1}},
        {"switch B, in list order", 0, B, 0, {S2, S3}},
        {"a value without a list takes the default's", 0, C, A, {S1}},
        {"a value without a list and no default plays nothing", 0, C, 0, {}},
        {"a state group's current state", 1, B, 0, {S2, S3}},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        BankSwitchContainer settings = TwoSwitches();
        settings.groupType = c.groupType;
        settings.groupId = c.groupType == 0 ? GroupG : StateGroup;
        settings.defaultSwitch = c.defaultSwitch;
        ASSERT_EQ(LoadContainer(settings), SE_Success) << c.what;
        const SERESULT set =
            c.groupType == 0 ? SoundEngine::SetSwitch(GroupG, c.value, 7) : SoundEngine::SetState(StateGroup, c.value);
        ASSERT_EQ(set, SE_Success);
        m_counter.ends = 0;
        Post(PlayEvent, 7, &m_counter);
        EXPECT_EQ(Played(), c.played) << c.what;
        if (c.played.empty())
        {
            EXPECT_EQ(m_counter.ends.load(), 1) << c.what << ": the event ends at once";
        }
        m_log.Clear();
    }
}

TEST_F(SwitchContainerTest, APlayFirstOnlyChildPlaysOnTheFirstPlayAfterASwitchChange)
{
    BankSwitchContainer settings = TwoSwitches();
    settings.switches = {{A, {S1, S2}}, {B, {S3}}};
    BankSwitchChildParams firstOnly;
    firstOnly.childId = S2;
    firstOnly.playFirstOnly = true;
    settings.childParams = {firstOnly};
    ASSERT_EQ(LoadContainer(settings), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch(GroupG, A, 7), SE_Success);
    const std::vector<SeUniqueID> expected[] = {{S1, S2}, {S1}, {S3}, {S1, S2}};
    for (SeUInt32 play = 0; play < 4; ++play)
    {
        if (play >= 2)
        {
            ASSERT_EQ(SoundEngine::SetSwitch(GroupG, play == 2 ? B : A, 7), SE_Success);
        }
        m_log.Clear();
        Post(PlayEvent, 7);
        EXPECT_EQ(Played(), expected[play]) << "play " << play;
    }
    // Another object has its own first play.
    m_log.Clear();
    ASSERT_EQ(SoundEngine::SetSwitch(GroupG, A, 8), SE_Success);
    Post(PlayEvent, 8);
    EXPECT_EQ(Played(), (std::vector<SeUniqueID>{S1, S2}));
}

TEST_F(SwitchContainerTest, ASwitchChangeFadesTheOldChildOutAndTheNewOneInAndTheEventEndsWithItsObject)
{
    BankSwitchContainer settings = TwoSwitches(true);
    settings.switches = {{A, {S1}}, {B, {S2}}};
    BankSwitchChildParams s1;
    s1.childId = S1;
    s1.onSwitchMode = 1;
    s1.fadeOutMs = 210;
    BankSwitchChildParams s2;
    s2.childId = S2;
    s2.fadeInMs = 210;
    settings.childParams = {s1, s2};
    ASSERT_EQ(LoadContainer(settings), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch(GroupG, A, 7), SE_Success);
    EndCounter& counter = m_counter;
    Post(PlayEvent, 7, &counter);
    EXPECT_EQ(Played(), std::vector<SeUniqueID>{S1});

    m_log.Clear();
    Switch(B, 7);
    ASSERT_TRUE(Pump(11));
    const std::vector<RecordedVoiceFrame> out = m_log.Frames(S1);
    ASSERT_GE(out.size(), 10u);
    EXPECT_NEAR(out[0].gain, 0.9f, 0.02f) << "210 ms is 10 frames";
    EXPECT_GT(out[8].gain, 0.0f);
    EXPECT_EQ(out[9].gain, 0.0f);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(m_log.Frames(S1).size(), out.size()) << "the faded voice is gone";
    const std::vector<RecordedVoiceFrame> in = m_log.Frames(S2);
    ASSERT_GE(in.size(), 11u);
    EXPECT_NEAR(in[0].gain, 0.1f, 0.02f);
    EXPECT_GT(in[8].gain, in[0].gain);
    EXPECT_LT(in[8].gain, 1.0f);
    EXPECT_EQ(in[10].gain, 1.0f);
    EXPECT_EQ(Played(), std::vector<SeUniqueID>{S2});

    m_log.Clear();
    Switch(B, 7);
    EXPECT_TRUE(Played().empty()) << "the same value again does nothing";
    EXPECT_TRUE(Commanded(LEngine::SeLECommand_Stop).empty());

    // The kept play holds the event while its object is registered, not after.
    EXPECT_EQ(counter.ends.load(), 0);
    ASSERT_EQ(SoundEngine::UnregisterGameObj(7), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(counter.ends.load(), 0) << "s2 still plays";
    m_log.Script(S2, VoiceReport::Destroyed);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(LiveVoices(), 0u);
    EXPECT_EQ(counter.ends.load(), 1);
    EXPECT_EQ(KeptPlays(), 0u);
}

TEST_F(SwitchContainerTest, AChildInBothListsContinuesOnlyWithItsFlag)
{
    struct Case
    {
        const char* what;
        bool continueAcross;
        SeUInt32 onSwitchMode;
        SeUInt32 loopBreaks; // stop-looping commands s3 gets
        SeUInt32 plays; // plays of s3 after the change
        SeUInt32 voices; // voices of s3 a few frames later
    };
    const Case cases[] = {
        {"continues across the change", true, 1, 0, 0, 1},
        {"stopped and started again", false, 1, 0, 1, 1},
        {"left to finish its loop and started again", false, 0, 1, 1, 2},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        BankSwitchContainer settings = TwoSwitches(true);
        settings.switches = {{A, {S1, S3}}, {B, {S2, S3}}};
        BankSwitchChildParams s3;
        s3.childId = S3;
        s3.continueAcrossSwitches = c.continueAcross;
        s3.onSwitchMode = c.onSwitchMode;
        settings.childParams = {s3};
        ASSERT_EQ(LoadContainer(settings), SE_Success) << c.what;
        ASSERT_EQ(SoundEngine::SetSwitch(GroupG, A, 7), SE_Success);
        Post(PlayEvent, 7);
        m_log.Clear();
        Switch(B, 7);
        ASSERT_TRUE(Pump(2));
        auto count = [&](SeUInt32 kind)
        {
            const auto commands = Commanded(kind);
            return static_cast<SeUInt32>(
                std::count(commands.begin(), commands.end(), std::make_pair(S3, SeGameObjectID{7})));
        };
        EXPECT_EQ(count(LEngine::SeLECommand_StopLooping), c.loopBreaks) << c.what;
        EXPECT_EQ(count(LEngine::SeLECommand_Play), c.plays) << c.what;
        const SeUInt32 last = m_log.Frames().back().frame;
        SeUInt32 voices = 0;
        for (const RecordedVoiceFrame& frame : m_log.Frames(S3))
            voices += frame.frame == last;
        EXPECT_EQ(voices, c.voices) << c.what;
    }
}

TEST_F(SwitchContainerTest, AStateChangeMovesEveryObjectThatKeepsAPlay)
{
    BankSwitchContainer settings = TwoSwitches(true);
    settings.groupType = 1;
    settings.groupId = StateGroup;
    ASSERT_EQ(LoadContainer(settings), SE_Success);
    ASSERT_EQ(SoundEngine::SetState(StateGroup, A), SE_Success);
    Post(PlayEvent, 7);
    Post(PlayEvent, 8);
    m_log.Clear();
    ASSERT_EQ(SoundEngine::SetState(StateGroup, B), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    using Played = std::vector<std::pair<SeUniqueID, SeGameObjectID>>;
    Played started = Commanded(LEngine::SeLECommand_Play);
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (Played{{S2, 7}, {S2, 8}, {S3, 7}, {S3, 8}}));
    Played stopped = Commanded(LEngine::SeLECommand_StopLooping);
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, (Played{{S1, 7}, {S1, 8}})) << "mode 0: the old children finish their loop";
}

TEST_F(SwitchContainerTest, PausedPlaysStartTheNewChildrenPausedAndStoppedPlaysAreForgotten)
{
    ASSERT_EQ(LoadContainer(TwoSwitches(true)), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch(GroupG, A, 7), SE_Success);
    EndCounter& counter = m_counter;
    Post(PlayEvent, 7, &counter);
    Post(PauseEvent, 7);
    m_log.Clear();
    Switch(B, 7);
    using Commands = std::vector<std::pair<SeUniqueID, SeGameObjectID>>;
    EXPECT_EQ(Commanded(LEngine::SeLECommand_PlayPaused), (Commands{{S2, 7}, {S3, 7}}));
    EXPECT_TRUE(Commanded(LEngine::SeLECommand_Play).empty());

    Post(StopEvent, 7);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(KeptPlays(), 0u);
    EXPECT_EQ(counter.ends.load(), 1) << "the stop lets the event end";
    m_log.Clear();
    Switch(A, 7);
    EXPECT_TRUE(Played().empty()) << "a stopped play follows no more changes";
}

TEST_F(SwitchContainerTest, ListsAndSettingsReadFromTheBank)
{
    BankSwitchContainer settings = TwoSwitches();
    // A switch listed again replaces its children; an empty list keeps them; settings listed
    // again are updated in place.
    settings.switches = {{A, {S1}}, {B, {S2}}, {A, {S3, S2}}, {B, {}}};
    BankSwitchChildParams first;
    first.childId = S2;
    first.fadeInMs = 10;
    BankSwitchChildParams again = first;
    again.fadeInMs = 20;
    again.onSwitchMode = 9; // the low 3 bits are kept
    settings.childParams = {first, again};
    ASSERT_EQ(LoadContainer(settings), SE_Success);
    Locked(
        []
        {
            auto* node = static_cast<CSeSwitchContainer*>(g_pIndex->GetNodePtrAndAddRef(Container, false));
            SeUInt32 count = 0;
            const SeUniqueID* children = node->SwitchChildren(A, count);
            EXPECT_EQ(std::vector<SeUniqueID>(children, children + count), (std::vector<SeUniqueID>{S3, S2}));
            children = node->SwitchChildren(B, count);
            EXPECT_EQ(std::vector<SeUniqueID>(children, children + count), std::vector<SeUniqueID>{S2});
            const CSeSwitchContainer::ChildParams params = node->GetChildParams(S2);
            EXPECT_EQ(params.fadeInMs, 20u);
            EXPECT_EQ(params.flags & CSeSwitchContainer::ChildParams::Mode_Mask, 1u);
            EXPECT_EQ(node->GetChildParams(S1).fadeInMs, 0u);
            node->Release();
        });
}

TEST_F(SwitchContainerTest, HostileBodiesFailTheBankAndListsPlayOnlyChildren)
{
    struct Case
    {
        const char* what;
        BankItem item;
        SERESULT result;
    };
    BankSwitchContainer duplicate = TwoSwitches();
    duplicate.switches = {{A, {S1, S2, S1}}};
    BankSwitchContainer badType = TwoSwitches();
    badType.groupType = 7;
    const BankBuiltItem plain = BankItems::SwitchContainer(Container, TwoSwitches());
    const size_t size = plain.Item().body.size();
    const Case cases[] = {
        {"cut in the group", BankItems::SwitchContainer(Container, TwoSwitches()).Cut(size - 60), SE_InvalidFile},
        {"cut in a switch list", BankItems::SwitchContainer(Container, TwoSwitches()).Cut(size - 6), SE_InvalidFile},
        {"switch count beyond the body",
            BankItems::SwitchContainer(Container, TwoSwitches()).SetCount("switches", 0x20000000), SE_InvalidFile},
        {"child count beyond the body",
            BankItems::SwitchContainer(Container, TwoSwitches()).SetCount("switchChildren", 0x40000000),
            SE_InvalidFile},
        {"settings count beyond the body",
            BankItems::SwitchContainer(Container, TwoSwitches()).SetCount("childParams", 3), SE_InvalidFile},
        {"a child twice in one switch", BankItems::SwitchContainer(Container, duplicate), SE_DuplicateSwitchChild},
        {"a group of an unknown type", BankItems::SwitchContainer(Container, badType), SE_InvalidParameter},
    };
    for (const Case& c : cases)
    {
        BankDescription game;
        BankNodeParams sound;
        sound.parentId = Container;
        for (SeUniqueID id : {S1, S2, S3})
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), sound));
        game.items.push_back(c.item);
        EXPECT_EQ(Load("Hostile", game), c.result) << c.what;
        EXPECT_EQ(Locked([] { return g_pIndex->GetNodePtrAndAddRef(Container, false); }), nullptr) << c.what;
    }

    // A list that names the container itself or a node of another parent plays only the children.
    BankSwitchContainer foreign = TwoSwitches();
    foreign.switches = {{A, {Container, S1, MasterBus, 0x999}}};
    ASSERT_EQ(LoadContainer(foreign), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch(GroupG, A, 7), SE_Success);
    Post(PlayEvent, 7);
    EXPECT_EQ(Played(), std::vector<SeUniqueID>{S1});
}

TEST_F(SwitchContainerTest, WithGameSyncPreparationOnlyThePreparedValuesBringTheirMedia)
{
    // s1 (switch A) and s2 (switch B) play media kept in a bank of their own.
    BankDescription media;
    media.bankId = SoundEngine::GetIDFromString("Media");
    media.media = {{0xA1, std::vector<uint8_t>(100, 1)}, {0xA2, std::vector<uint8_t>(50, 2)}};
    BankWriter::WriteFile(media, m_dir / "Media.bnk");
    auto source = [&](SeMediaID id, uint32_t size)
    {
        BankSourceRecord record = BankItems::InBankSource(id, media.bankId, size);
        record.fileOffset = BankWriter::MediaFileOffset(media, id);
        return record;
    };
    BankDescription game;
    game.bankNames = {{media.bankId, "Media"}};
    BankNodeParams sound;
    sound.parentId = Container;
    game.items = {BankItems::Sound(S1, source(0xA1, 100), sound), BankItems::Sound(S2, source(0xA2, 50), sound)};
    BankSwitchContainer settings = TwoSwitches();
    settings.children = {S1, S2};
    settings.switches = {{A, {S1}}, {B, {S2}}};
    BankNodeParams container;
    container.outputBusId = MasterBus;
    game.items.push_back(BankItems::SwitchContainer(Container, settings, container));
    game.items.push_back(BankItems::PlayAction(0x301, Container, media.bankId));
    game.items.push_back(BankWriter::EventItem(PlayEvent, {0x301}));
    ASSERT_EQ(Load("Game", game), SE_Success);
    auto prepared = [] { return std::vector<bool>{LookAtMedia(0xA1).found, LookAtMedia(0xA2).found}; };
    auto prepareEvent = [](SePreparationType type)
    {
        SeUniqueID event = PlayEvent;
        return SoundEngine::PrepareEvent(type, &event, 1);
    };
    auto prepareValue = [](SePreparationType type, SeUInt32 value)
    { return SoundEngine::PrepareGameSyncs(type, SeGroupType_Switch, GroupG, &value, 1); };

    // Without game-sync preparation every child's media comes.
    ASSERT_EQ(prepareEvent(SePreparation_Load), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, true}));
    ASSERT_EQ(prepareEvent(SePreparation_Unload), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false}));

    Locked([] { g_Settings.enableGameSyncPreparation = true; });
    ASSERT_EQ(prepareEvent(SePreparation_Load), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false}))
        << "no value prepared: nothing comes, the preparation counts";
    ASSERT_EQ(prepareValue(SePreparation_Load, B), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, true}));
    ASSERT_EQ(prepareEvent(SePreparation_Load), SE_Success);
    ASSERT_EQ(prepareValue(SePreparation_Load, A), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, true}));
    ASSERT_EQ(prepareValue(SePreparation_Unload, B), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, false}));
    ASSERT_EQ(prepareEvent(SePreparation_Unload), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{true, false})) << "prepared twice, unprepared once";
    ASSERT_EQ(prepareEvent(SePreparation_Unload), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false}));
    ASSERT_EQ(prepareValue(SePreparation_Load, B), SE_Success);
    EXPECT_EQ(prepared(), (std::vector<bool>{false, false})) << "the container no longer follows the group";
}

} // namespace SwitchContainerTestCases
