// The volumes of 3D voices for the listeners that hear them: distance curve, direction, listener
// masks, fixed listener volumes, obstruction and occlusion.
#include "HierarchyTestSupport.h"

#include "Base/SeDbConversion.h"
#include "Objects/CSeGlobalLimits.h"
#include "Hierarchy/Positioning/SeVoiceSpatialization.h"

#include <array>

namespace SpatializationTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID SoundS = 0x200;
constexpr SeUniqueID SoundU = 0x201; // user-defined positioning without a path
constexpr SeUniqueID Falloff = 0x500;
constexpr SeUInt32 Mono = 0x4;
constexpr float Quiet = 0.3544f; // -6 dB in each of two speakers at equal energy

class SpatializationTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        BankEnvironment environment;
        environment.curves[0] = {true, 0, {BankGraphPoint::Value(0.0f, 0.0f), BankGraphPoint::Value(100.0f, -12.0f)}};
        environment.curves[2] = {true, 0, {BankGraphPoint::Value(0.0f, 0.0f), BankGraphPoint::Value(100.0f, -20.0f)}};
        init.environment = environment;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);

        BankAttenuation attenuation;
        attenuation.propertyCurves = {0, 0, 255, 255}; // dry and sends follow one curve
        attenuation.curves = {{0, {BankGraphPoint::Value(0.0f, 0.0f), BankGraphPoint::Value(10.0f, -6.0f)}}};
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.positioning.overridesParent = true;
        sound.positioning.is3D = true;
        sound.positioning.kind = 3;
        sound.positioning.attenuationId = Falloff;
        sound.positioning.spatialize = true;
        sound.priorityDistanceOffset = true; // -10 at the end of the curve's 10 m
        BankNodeParams user = sound;
        user.priorityDistanceOffset = false;
        user.positioning.kind = 2;
        BankAction play;
        play.type = 0x0403;
        play.targetId = SoundS;
        BankAction playUser = play;
        playUser.targetId = SoundU;
        BankDescription game;
        game.items = {BankItems::Attenuation(Falloff, attenuation),
            BankItems::Sound(SoundS, BankItems::InBankSource(1, 0), sound),
            BankItems::Sound(SoundU, BankItems::InBankSource(1, 0), user), BankItems::Action(0x301, play),
            BankItems::Action(0x302, playUser), BankWriter::EventItem(0x310, {0x301}),
            BankWriter::EventItem(0x320, {0x302})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    void PlayAt(SeVector position)
    {
        ASSERT_EQ(SoundEngine::SetPosition(7, SeSoundPosition{position, {0.0f, 0.0f, 1.0f}}), SE_Success);
        ASSERT_NE(SoundEngine::PostEvent(0x310u, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    }

    // The volumes of the voice playing S, as the lower engine would ask for them now.
    SeSpatialOutput Volumes(SeUInt32 channelMask = Mono, SeUniqueID sound = SoundS)
    {
        const std::vector<RecordedVoiceFrame> frames = m_log.Frames(sound);
        EXPECT_FALSE(frames.empty());
        SeSpatialOutput output;
        if (frames.empty())
            return output;
        CSePlaybackInstance* instance = frames.back().instance;
        Locked(
            [&]
            {
                const SeSpatialInput input = SeSpatialInput::From(*instance);
                EXPECT_NE(input.positioning, nullptr);
                ComputeVoiceSpatialization(input, channelMask, output);
            });
        return output;
    }
};

void ExpectSpeakers(const SeSpeakerVector& v, std::array<float, 6> expected, const char* what)
{
    for (SeUInt32 s = 0; s < 6; ++s)
        EXPECT_NEAR(v.volumes[s], expected[s], 2e-3f) << what << ", speaker " << s;
}
} // namespace

TEST_F(SpatializationTest, AnEmitterTenMetresToTheRightSitsBetweenTheRightSpeakers)
{
    PlayAt({10.0f, 0.0f, 0.0f});
    const SeSpatialOutput out = Volumes();
    ExpectSpeakers(out.dry[0], {0, Quiet, 0, 0, Quiet, 0}, "dry");
    ExpectSpeakers(out.aux[0], {0, Quiet, 0, 0, Quiet, 0}, "sends");
}

TEST_F(SpatializationTest, AnEmitterStraightAheadSitsBetweenTheFrontSpeakers)
{
    PlayAt({0.0f, 0.0f, 10.0f});
    ExpectSpeakers(Volumes().dry[0], {Quiet, Quiet, 0, 0, 0, 0}, "dry");
}

TEST_F(SpatializationTest, TheListenersFrameAndScalingCount)
{
    // The listener stands 5 m to the right facing the emitter's side: the emitter is ahead, 5 m
    // away, and the listener's scaling doubles the reach of the curve.
    ASSERT_EQ(
        SoundEngine::SetListenerPosition({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {5.0f, 0.0f, 0.0f}}), SE_Success);
    ASSERT_EQ(SoundEngine::SetListenerScalingFactor(0, 0.5f), SE_Success);
    PlayAt({10.0f, 0.0f, 0.0f});
    ExpectSpeakers(Volumes().dry[0], {Quiet, Quiet, 0, 0, 0, 0}, "ahead at 10 scaled metres");

    // The game object's scaling multiplies the listener's: 5 m at 2 x 0.5 is 5 m.
    ASSERT_EQ(SoundEngine::SetAttenuationScalingFactor(7, 2.0f), SE_Success);
    ASSERT_TRUE(Flush());
    const float half = 0.7071f * DbToLinear(-3.0f);
    ExpectSpeakers(Volumes().dry[0], {half, half, 0, 0, 0, 0}, "ahead at 5 metres");
}

TEST_F(SpatializationTest, AnEmptyListenerMaskIsSilentButTheVoicePlays)
{
    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 0), SE_Success);
    PlayAt({10.0f, 0.0f, 0.0f});
    const SeSpatialOutput out = Volumes(0x3F);
    for (SeUInt32 c = 0; c < 6; ++c)
    {
        ExpectSpeakers(out.dry[c], {0, 0, 0, 0, 0, 0}, "dry");
        ExpectSpeakers(out.aux[c], {0, 0, 0, 0, 0, 0}, "sends");
    }
    ASSERT_TRUE(Pump(3));
    EXPECT_EQ(LiveVoices(), 1u);
    Locked([&] { EXPECT_TRUE(IsVoiceBelowThreshold(SeSpatialInput::From(*m_log.Frames(SoundS).back().instance))); });

    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 1), SE_Success);
    ASSERT_TRUE(Flush());
    Locked([&] { EXPECT_FALSE(IsVoiceBelowThreshold(SeSpatialInput::From(*m_log.Frames(SoundS).back().instance))); });
}

TEST_F(SpatializationTest, WithoutPositioningTheGainDecidesAudibility)
{
    const float threshold = CSeGlobalLimits::VolumeThresholdLinear();
    struct Case
    {
        const char* what;
        float gain;
        float busVoiceVolumeDb;
        bool sends;
        bool below;
    };
    const Case cases[] = {
        {"loud", 1.0f, 0.0f, false, false},
        {"at the threshold", threshold, 0.0f, false, true},
        {"the bus takes it under", threshold * 4.0f, -20.0f, false, true},
        {"sends keep it heard whatever the bus", threshold * 4.0f, -20.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SeSpatialInput input;
        input.gain = c.gain;
        input.busVoiceVolumeDb = c.busVoiceVolumeDb;
        input.hasAuxSends = c.sends;
        EXPECT_EQ(IsVoiceBelowThreshold(input), c.below) << c.what;
    }
}

TEST_F(SpatializationTest, ASecondListenerAddsItsOwnDirection)
{
    // Listener 1 hears the emitter from the left; each speaker keeps the larger contribution.
    ASSERT_EQ(
        SoundEngine::SetListenerPosition({{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {20.0f, 0.0f, 0.0f}}, 1), SE_Success);
    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 3), SE_Success);
    PlayAt({10.0f, 0.0f, 0.0f});
    ExpectSpeakers(Volumes().dry[0], {Quiet, Quiet, 0, Quiet, Quiet, 0}, "both sides");

    // A listener that feeds no audio adds nothing.
    ASSERT_EQ(SoundEngine::SetListenerPipeline(1, false, true), SE_Success);
    ASSERT_TRUE(Flush());
    ExpectSpeakers(Volumes().dry[0], {0, Quiet, 0, 0, Quiet, 0}, "listener 0 only");
}

TEST_F(SpatializationTest, AListenerThatIsNotSpatializedGivesItsFixedVolumes)
{
    const SeSpeakerVolumes fixed{0.0f, -6.0f, -800.0f, -800.0f, -800.0f, 0.0f};
    ASSERT_EQ(SoundEngine::SetListenerSpatialization(0, false, &fixed), SE_Success);
    PlayAt({10.0f, 0.0f, 0.0f});
    const SeSpatialOutput out = Volumes(0x3);
    const float dry = DbToLinear(-6.0f);
    for (SeUInt32 c = 0; c < 2; ++c)
        ExpectSpeakers(out.dry[c], {dry * DbToLinear(0.0f), dry * DbToLinear(-6.0f), 0, 0, 0, 0}, "each channel");
}

TEST_F(SpatializationTest, ObstructionLowersTheDryPathOnly)
{
    ASSERT_EQ(SoundEngine::SetObjectObstructionAndOcclusion(7, 0, 1.0f, 0.0f), SE_Success);
    PlayAt({10.0f, 0.0f, 0.0f});
    SeSpatialOutput out = Volumes();
    const float obstructed = Quiet * DbToLinear(-12.0f);
    ExpectSpeakers(out.dry[0], {0, obstructed, 0, 0, obstructed, 0}, "dry");
    ExpectSpeakers(out.aux[0], {0, Quiet, 0, 0, Quiet, 0}, "sends");

    // Occlusion lowers both.
    ASSERT_EQ(SoundEngine::SetObjectObstructionAndOcclusion(7, 0, 0.0f, 0.5f), SE_Success);
    ASSERT_TRUE(Flush());
    out = Volumes();
    const float occluded = Quiet * DbToLinear(-10.0f);
    ExpectSpeakers(out.dry[0], {0, occluded, 0, 0, occluded, 0}, "dry");
    ExpectSpeakers(out.aux[0], {0, occluded, 0, 0, occluded, 0}, "sends");
}

TEST_F(SpatializationTest, TheLowFrequencyChannelTakesTheLargestFactor)
{
    PlayAt({10.0f, 0.0f, 0.0f});
    const SeSpatialOutput out = Volumes(0xC); // centre and low frequency
    ExpectSpeakers(out.dry[0], {0, Quiet, 0, 0, Quiet, 0}, "centre channel");
    ExpectSpeakers(out.dry[1], {0, 0, 0, 0, 0, DbToLinear(-6.0f)}, "low-frequency channel");
}

TEST_F(SpatializationTest, AUserDefinedEmitterWithoutAPathIsOneMetreAhead)
{
    // The game object's own position does not count.
    ASSERT_EQ(SoundEngine::SetPosition(7, SeSoundPosition{{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}), SE_Success);
    ASSERT_NE(SoundEngine::PostEvent(0x320u, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    const float ahead = 0.7071f * DbToLinear(-0.6f);
    ExpectSpeakers(Volumes(Mono, SoundU).dry[0], {ahead, ahead, 0, 0, 0, 0}, "dry");
}

TEST_F(SpatializationTest, TheLowerEngineAsksThroughTheVoiceOwner)
{
    PlayAt({10.0f, 0.0f, 0.0f});
    CSePlaybackInstance* instance = m_log.Frames(SoundS).back().instance;
    Locked(
        [&]
        {
            ISeVoiceOwner& owner = *instance;
            SeSpatialOutput output;
            ASSERT_TRUE(owner.ComputeSpatialization(Mono, output));
            ExpectSpeakers(output.dry[0], {0, Quiet, 0, 0, Quiet, 0}, "dry");
            EXPECT_FALSE(owner.IsBelowThreshold());
        });
    ASSERT_EQ(SoundEngine::SetActiveListeners(7, 0), SE_Success);
    ASSERT_TRUE(Flush());
    Locked([&] { EXPECT_TRUE(static_cast<ISeVoiceOwner&>(*instance).IsBelowThreshold()); });
}

TEST_F(SpatializationTest, AVoicesPriorityFallsWithItsDistanceToTheNearestListener)
{
    PlayAt({5.0f, 0.0f, 0.0f});
    CSePlaybackInstance* instance = m_log.Frames(SoundS).back().instance;
    EXPECT_FLOAT_EQ(Locked([&] { return instance->Priority(); }), 45.0f) << "half way: half the offset";

    // A new base priority keeps the distance's share.
    Locked(
        [&]
        {
            auto* sound = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(SoundS, false));
            sound->SetPropertyValue(5, 80.0f, 0.0f, 0.0f);
            sound->Release();
        });
    ASSERT_TRUE(Pump(1));
    EXPECT_FLOAT_EQ(Locked([&] { return instance->Priority(); }), 75.0f);

    // Each frame's spatialisation follows the object: beyond the curve's end the whole offset.
    ASSERT_EQ(SoundEngine::SetPosition(7, SeSoundPosition{{30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}), SE_Success);
    ASSERT_TRUE(Flush());
    const SeReal32 far = Locked(
        [&]
        {
            SeSpatialOutput output;
            static_cast<ISeVoiceOwner&>(*instance).ComputeSpatialization(Mono, output);
            return instance->Priority();
        });
    EXPECT_FLOAT_EQ(far, 70.0f);

    // The object's scaling stretches the reach: 30 m of 40 m.
    ASSERT_EQ(SoundEngine::SetAttenuationScalingFactor(7, 4.0f), SE_Success);
    PlayAt({30.0f, 0.0f, 0.0f});
    CSePlaybackInstance* second = nullptr;
    for (const RecordedVoiceFrame& frame : m_log.Frames(SoundS))
        if (frame.instance != instance)
            second = frame.instance;
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(Locked([&] { return second->Priority(); }), 72.5f);
}

} // namespace SpatializationTestCases
