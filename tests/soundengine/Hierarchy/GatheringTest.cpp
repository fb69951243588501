// A voice's parameters gathered up its parent and bus chains: properties, state values, per-object
// and global offsets, mutes, and their transitions frame by frame.
#include "HierarchyTestSupport.h"

namespace GatheringTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID BusB = 0x101;
constexpr SeUniqueID MixerM = 0x400;
constexpr SeUniqueID SoundS = 0x200;
constexpr SeStateGroupID GroupG = 0x41;
constexpr SeStateID StateOn = 0x42;
constexpr SeStateGroupID GroupSlow = 0x51;
constexpr SeStateID StateQuiet = 0x52;
constexpr SeUniqueID SetMinusOne = 0x61;
constexpr SeUniqueID SetMinusTwelve = 0x62;

BankAction OnSound(SeUInt16 type)
{
    BankAction action;
    action.type = type;
    action.targetId = SoundS;
    return action;
}
} // namespace

// S (-3 dB) under M (-2 dB, and -1 dB while group G is in state "on") routed to bus B under the
// master bus. Group "slow" moves M to -12 dB over 105 ms.
class GatheringTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        BankProjectSettings settings;
        settings.stateGroups = {{GroupG, 0, {}}, {GroupSlow, 105, {}}};
        init.settings = settings;
        init.items = {BankItems::Bus(MasterBus), BankItems::Bus(BusB, BankBusParams::Under(MasterBus))};
        ASSERT_EQ(Load("Init", init), SE_Success);

        BankNodeParams mixer;
        mixer.outputBusId = BusB;
        mixer.properties = {BankProperty::Float(0, -2.0f)};
        mixer.stateGroups = {{GroupG, 0, {{StateOn, SetMinusOne}}}, {GroupSlow, 0, {{StateQuiet, SetMinusTwelve}}}};
        BankNodeParams sound;
        sound.parentId = MixerM;
        sound.properties = {BankProperty::Float(0, -3.0f)};
        BankAction play = OnSound(0x0403);
        BankAction quieter = OnSound(0x0A03); // volume offset on the posting object
        quieter.base = -4.0f;
        BankAction mute = OnSound(0x0602); // mute on every object
        mute.properties = {BankProperty::Float(15, 210.0f)};
        BankAction quieterEverywhere = OnSound(0x0A02); // volume offset on every object
        quieterEverywhere.base = -2.0f;
        BankAction resetVolume = OnSound(0x0B02); // volume offsets of every object back to 0
        resetVolume.properties = {BankProperty::Float(15, 210.0f)};
        BankDescription game;
        game.items = {BankWriter::StateItem(SetMinusOne, {BankStateProperty::Float(0, -1.0f)}),
            BankWriter::StateItem(SetMinusTwelve, {BankStateProperty::Float(0, -12.0f)}),
            BankItems::Sound(SoundS, BankItems::InBankSource(1, 0), sound),
            BankItems::ActorMixer(MixerM, mixer, {SoundS}), BankItems::Action(0x301, play),
            BankItems::Action(0x302, quieter), BankItems::Action(0x303, mute), BankWriter::EventItem(0x310, {0x301}),
            BankWriter::EventItem(0x320, {0x302}), BankWriter::EventItem(0x330, {0x303}),
            BankItems::Action(0x304, quieterEverywhere), BankItems::Action(0x305, resetVolume),
            BankWriter::EventItem(0x340, {0x304}), BankWriter::EventItem(0x350, {0x305})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(8), SE_Success);
        ASSERT_EQ(SoundEngine::SetState(GroupG, StateOn), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1)); // a state change arrives through a transition of one frame
    }

    // The last frame's volume of the sound's voice on the object.
    SeReal32 LastVolume(SeGameObjectID object, SeUniqueID sound = SoundS)
    {
        const std::vector<RecordedVoiceFrame> frames = m_log.Frames(sound);
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->gameObj == object)
                return it->volume;
        ADD_FAILURE() << "no voice on object " << object;
        return 0.0f;
    }
};

TEST_F(GatheringTest, VolumesAddUpTheParentChainStatesAndObjectOffsets)
{
    SoundEngine::PostEvent(0x310u, 7);
    SoundEngine::PostEvent(0x310u, 8);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_FLOAT_EQ(LastVolume(7), -6.0f);
    EXPECT_FLOAT_EQ(LastVolume(8), -6.0f);

    SoundEngine::PostEvent(0x320u, 7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_FLOAT_EQ(LastVolume(7), -10.0f);
    EXPECT_FLOAT_EQ(LastVolume(8), -6.0f);
}

TEST_F(GatheringTest, AResetForEveryObjectDropsObjectOffsetsAtOnceAndFadesOnlyTheSharedOne)
{
    SoundEngine::PostEvent(0x310u, 7);
    SoundEngine::PostEvent(0x310u, 8);
    SoundEngine::PostEvent(0x320u, 7);
    SoundEngine::PostEvent(0x340u, 8);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    ASSERT_FLOAT_EQ(LastVolume(7), -12.0f);
    ASSERT_FLOAT_EQ(LastVolume(8), -8.0f);

    SoundEngine::PostEvent(0x350u, 8); // over 210 ms, 10 frames
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_LT(LastVolume(8), -6.1f) << "the offset of every object fades";
    EXPECT_GT(LastVolume(8), -8.0f);
    EXPECT_FLOAT_EQ(LastVolume(7), LastVolume(8)) << "object 7's own -4 dB is gone at once";
    ASSERT_TRUE(Pump(10));
    EXPECT_FLOAT_EQ(LastVolume(7), -6.0f);
    EXPECT_FLOAT_EQ(LastVolume(8), -6.0f);
}

TEST_F(GatheringTest, AGlobalMuteFadesTheGainLinearly)
{
    SoundEngine::PostEvent(0x310u, 7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    SoundEngine::PostEvent(0x330u, 8); // on every object, whoever posts it
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(5));
    const std::vector<RecordedVoiceFrame> frames = m_log.Frames(SoundS);
    ASSERT_GE(frames.size(), 6u);
    EXPECT_NEAR(frames.back().gain, 0.5f, 1e-4f) << "210 ms is 10 frames: half way after 5";
    ASSERT_TRUE(Pump(5));
    EXPECT_NEAR(m_log.Frames(SoundS).back().gain, 0.0f, 1e-6f);
}

TEST_F(GatheringTest, AStateValueMovesInDecibelsOverItsTransition)
{
    SoundEngine::PostEvent(0x310u, 7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    m_log.Clear();
    ASSERT_EQ(SoundEngine::SetState(GroupSlow, StateQuiet), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(5));
    const std::vector<RecordedVoiceFrame> frames = m_log.Frames(SoundS);
    ASSERT_EQ(frames.size(), 5u);
    // Linear in gain from 1 to 10^(-12/20); the engine's fast dB conversions are good to 0.02 dB.
    const SeReal32 expected[] = {-1.41f, -3.09f, -5.18f, -7.94f, -12.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(frames[i].volume - -6.0f, expected[i], 0.02f) << "frame " << i;
}

// A sound and its parent both follow one game parameter, each through its own curve, and the parent
// follows a second one on the same property: each level's curve is evaluated at the playing
// object's own value, else the global one, and the second parameter at its own value.
TEST_F(GatheringTest, LevelsSharingAGameParameterEvaluateTheirCurvesAtEachObjectsValue)
{
    constexpr SeRtpcID Distance = 0x71;
    constexpr SeRtpcID Speed = 0x72;
    constexpr SeUniqueID Outer = 0x410;
    constexpr SeUniqueID Inner = 0x210;
    BankNodeParams outer;
    outer.outputBusId = BusB;
    outer.rtpcs = {{Distance, 0, 1, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, -10)}},
        {Speed, 0, 2, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(10, -1)}}};
    BankNodeParams inner;
    inner.parentId = Outer;
    inner.rtpcs = {{Distance, 0, 3, 0, {BankGraphPoint::Value(0, -4), BankGraphPoint::Value(100, 0)}}};
    BankAction play;
    play.type = 0x0403;
    play.targetId = Inner;
    BankDescription bank;
    bank.items = {BankItems::Sound(Inner, BankItems::InBankSource(1, 0), inner),
        BankItems::ActorMixer(Outer, outer, {Inner}), BankItems::Action(0x306, play),
        BankWriter::EventItem(0x360, {0x306})};
    ASSERT_EQ(Load("Curves", bank), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Distance, 50.0f), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Distance, 20.0f, 7), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Speed, 5.0f), SE_Success);
    SoundEngine::PostEvent(0x360u, 7);
    SoundEngine::PostEvent(0x360u, 8);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    // Object 7 at distance 20: -3.2 below, -2 and -0.5 above; object 8 at the global 50: -2, -5, -0.5.
    EXPECT_NEAR(LastVolume(7, Inner), -5.7f, 1e-5f);
    EXPECT_NEAR(LastVolume(8, Inner), -7.5f, 1e-5f);
}

} // namespace GatheringTestCases
