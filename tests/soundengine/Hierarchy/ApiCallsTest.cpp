// The interface's calls that reach the hierarchy: actions on events and playing ids, stop all,
// seek, effects and auxiliary-bus volumes; and scopes on every node while no master bus exists.
#include "HierarchyTestSupport.h"

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID AuxBus = 0x120;
constexpr SeUniqueID SoundS = 0x200;
constexpr SeUniqueID PlayEvent = 0x300;

BankAction Action(SeUInt16 type, SeUniqueID target = SoundS)
{
    BankAction action;
    action.type = type;
    action.targetId = target;
    return action;
}
} // namespace

class ApiCallsTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus), BankItems::AuxBus(AuxBus, BankBusParams::Under(MasterBus))};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        BankDescription game;
        game.items = {BankItems::Sound(SoundS, BankItems::InBankSource(1, 0), sound),
            BankItems::Action(0x301, Action(0x0403)), BankWriter::EventItem(PlayEvent, {0x301})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(8), SE_Success);
    }

    SePlayingID Play(SeGameObjectID object)
    {
        const SePlayingID id = SoundEngine::PostEvent(PlayEvent, object);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(1));
        return id;
    }

    // The last command each voice of S got, by game object.
    SeUInt32 LastCommand(SeGameObjectID object)
    {
        SeUInt32 last = ~0u;
        for (const RecordedCommand& command : m_log.Commands(SoundS))
            if (command.instance->GameObj()->ID() == object)
                last = command.command;
        return last;
    }
};

TEST_F(ApiCallsTest, ActionsOnAnEventReachItsPlayingVoices)
{
    Play(7);
    Play(8);
    ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(PlayEvent, SeActionOnEvent_Pause, 7), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2)); // silent in one frame, the voice pauses after it
    m_log.Clear();
    ASSERT_TRUE(Pump(1));
    for (const RecordedVoiceFrame& frame : m_log.Frames(SoundS))
        EXPECT_EQ(frame.paused, frame.gameObj == 7) << "object " << frame.gameObj;
    ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(PlayEvent, SeActionOnEvent_Stop), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(LiveVoices(), 0u);
}

TEST_F(ApiCallsTest, SeekOnEventAndStopPlayingIdAndStopAll)
{
    const SePlayingID first = Play(7);
    Play(8);
    ASSERT_EQ(SoundEngine::SeekOnEvent(PlayEvent, 7, SeTimeMs{250}), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(LastCommand(7), LEngine::SeLECommand_Seek);
    EXPECT_EQ(m_log.Commands(SoundS).back().value, 12000.0f);
    EXPECT_EQ(LastCommand(8), LEngine::SeLECommand_Play);

    ASSERT_EQ(SoundEngine::StopPlayingID(first), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(LiveVoices(), 1u);
    ASSERT_EQ(SoundEngine::StopAll(), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(LiveVoices(), 0u);
}

TEST_F(ApiCallsTest, EffectsReachTheBusMixerAndSpeakerVolumesOnlyAnAuxiliaryBus)
{
    Play(7);
    m_log.Clear();
    ASSERT_EQ(SoundEngine::SetBusEffect(AuxBus, 2, 0x77), SE_Success);
    const SeSpeakerVolumes volumes{0.5f, 0.25f, 1.0f, 1.0f, 1.0f, 0.0f};
    ASSERT_EQ(SoundEngine::SetAuxBusVolumes(AuxBus, volumes), SE_Success);
    ASSERT_EQ(SoundEngine::SetAuxBusVolumes(MasterBus, volumes), SE_Success);
    ASSERT_TRUE(Flush());
    bool slotRebuilt = false;
    for (const RecordedBusCall& call : m_log.BusCalls())
        slotRebuilt = slotRebuilt || (call.call == SeBusCall_SetBusEffectSlot && call.bus == AuxBus && call.bits == 2);
    EXPECT_TRUE(slotRebuilt);
    EXPECT_EQ(Locked([] { return CSeAuxBusNode::GetSpeakerVolumes(AuxBus).frontRight; }), 0.25f);
    EXPECT_EQ(Locked([] { return CSeAuxBusNode::GetSpeakerVolumes(MasterBus).frontRight; }), 1.0f)
        << "not an auxiliary bus";
    EXPECT_EQ(Locked([] { return CSeAuxBusNode::GetSpeakerVolumes(0x555).center; }), 1.0f);
}

using ScopesWithoutBuses = HierarchyTest;

TEST_F(ScopesWithoutBuses, ActionsOnEveryNodeSkipAMissingMasterBus)
{
    BankDescription game;
    const SeUInt16 types[] = {0x0104, 0x0205, 0x0308, 0x0109, 0x1E04, 0x1E09};
    std::vector<uint32_t> actions;
    for (SeUInt16 type : types)
    {
        game.items.push_back(BankItems::Action(0x400 + type, Action(type, 0)));
        actions.push_back(0x400 + type);
    }
    game.items.push_back(BankWriter::EventItem(0x300, actions));
    ASSERT_EQ(Load("Game", game), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    ASSERT_NE(SoundEngine::PostEvent(0x300u, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
}
