// Bus mixers: volumes ramped over one frame, voices and child buses mixed in, auxiliary speaker
// volumes, the master's interleaving and its one frame after the last input, and the bus node's
// reference and activity.
#include "../LowerEngineTestSupport.h"

#include "Base/SeDbConversion.h"
#include "LowerEngine/Bus/CSeBusMixer.h"
#include "LowerEngine/Bus/ISeBusNode.h"
#include "TestBusNode.h"

#include <vector>

using namespace SE;

namespace
{


// A stereo voice holding `value` in both planes for `valid` of its 1024 frames, sent left to
// front left and right to front right.
struct StereoVoice
{
    std::vector<float> samples;
    SeSampleBuffer buffer;
    SeSpeakerVector volumes[2];

    StereoVoice(float value, SeUInt16 valid = 1024) : samples(2 * 1024, value)
    {
        buffer.data = samples.data();
        buffer.channelMask = 3;
        buffer.maxFrames = 1024;
        buffer.validFrames = valid;
        volumes[0].volumes[SeSpeaker_FrontLeft] = 1.0f;
        volumes[1].volumes[SeSpeaker_FrontRight] = 1.0f;
    }
    void MixInto(CSeBusMixer& bus) { bus.MixVoice(buffer, volumes, volumes); }
};

// The master mixed out into a stereo final buffer: frames of left and right.
std::vector<float> FinalMix(CSeBusMixer& master)
{
    std::vector<float> interleaved(2 * 1024, 0.0f);
    SeSampleBuffer finalMix;
    finalMix.data = interleaved.data();
    finalMix.channelMask = 3;
    finalMix.maxFrames = 1024;
    master.FinalMix(finalMix);
    master.Reset();
    if (finalMix.validFrames == 0)
        interleaved.clear();
    return interleaved;
}

class BusMixer : public LowerEnginePoolTest
{
};

} // namespace

TEST_F(BusMixer, AVolumeChangeRampsLinearlyOverTheNextFrame)
{
    TestBusNode node;
    CSeBusMixer bus, master;
    ASSERT_EQ(bus.InitBus(&node, 1024, 3), SE_Success);
    ASSERT_EQ(master.InitMaster(3), SE_Success);
    // The master's own gain at 0 dB is the fast conversion's, not exactly 1.
    const float masterGain = DbToLinear(0.0f);
    EXPECT_NEAR(masterGain, 0.999039f, 1e-6f);
    // The master takes its node's volume without a ramp while idle.
    TestBusNode masterNode;
    master.RefreshVolumeFromNode(&masterNode);

    bus.SetVolume(-6.0f);
    const float target = DbToLinear(-6.0f);
    for (int frame = 0; frame < 2; ++frame)
    {
        StereoVoice voice(1.0f);
        voice.MixInto(bus);
        bus.MixInto(master);
        bus.Reset();
        const auto out = FinalMix(master);
        ASSERT_EQ(out.size(), 2u * 1024);
        for (int i = 0; i < 1024; ++i)
        {
            const float gain = frame == 0 ? 1.0f + (target - 1.0f) * i / 1024.0f : target;
            ASSERT_NEAR(out[2 * i], gain * masterGain, 2e-6f) << "frame " << frame << " sample " << i;
            ASSERT_NEAR(out[2 * i + 1], gain * masterGain, 2e-6f) << "frame " << frame << " sample " << i;
        }
    }

    // Far below the conversion's range, and not a number: silence once the ramp is over.
    for (const float dB : {-800.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        bus.SetVolume(dB);
        EXPECT_EQ(bus.Gain(), 0.0f) << dB;
        for (int frame = 0; frame < 2; ++frame)
        {
            StereoVoice voice(1.0f);
            voice.MixInto(bus);
            bus.MixInto(master);
            bus.Reset();
            const auto out = FinalMix(master);
            if (frame == 1)
            {
                for (float x : out)
                    ASSERT_EQ(x, 0.0f) << dB;
            }
        }
        bus.SetVolume(-6.0f);
    }
}

TEST_F(BusMixer, TheMasterOutputsOneFrameAfterItsLastInputThenNothing)
{
    TestBusNode node;
    CSeBusMixer bus, master;
    ASSERT_EQ(bus.InitBus(&node, 1024, 3), SE_Success);
    ASSERT_EQ(master.InitMaster(3), SE_Success);
    EXPECT_EQ(master.State(), CSeBusMixer::MasterIdle);
    EXPECT_TRUE(FinalMix(master).empty());

    StereoVoice voice(0.5f);
    voice.MixInto(bus);
    EXPECT_EQ(bus.State(), CSeBusMixer::Active);
    bus.MixInto(master);
    bus.Reset();
    EXPECT_EQ(bus.State(), CSeBusMixer::Active);
    EXPECT_EQ(master.State(), CSeBusMixer::Active);
    EXPECT_NEAR(FinalMix(master)[2 * 1000], 0.5f, 1e-3f);

    // Nothing arrives: the bus goes idle; the master outputs this frame (silence) and then stops.
    bus.MixInto(master);
    bus.Reset();
    EXPECT_EQ(bus.State(), CSeBusMixer::Idle);
    const auto after = FinalMix(master);
    ASSERT_EQ(after.size(), 2u * 1024);
    for (float x : after)
        ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(master.State(), CSeBusMixer::MasterIdle);
    EXPECT_TRUE(FinalMix(master).empty());
}

TEST_F(BusMixer, AShortVoiceIsFollowedBySilenceAndAuxiliaryBusesApplyTheirSpeakerVolumes)
{
    TestBusNode node;
    node.aux = true;
    node.speakers = SeSpeakerVolumes{0.25f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    CSeBusMixer aux, master;
    ASSERT_EQ(aux.InitBus(&node, 1024, 3), SE_Success);
    ASSERT_EQ(master.InitMaster(3), SE_Success);
    master.SetVolume(0.0f);
    FinalMix(master);
    // Two frames so that the speaker volumes ramp in first.
    std::vector<float> out;
    for (int frame = 0; frame < 2; ++frame)
    {
        StereoVoice voice(1.0f, 600);
        voice.MixInto(aux);
        EXPECT_EQ(aux.Buffer().validFrames, 1024);
        aux.MixInto(master);
        aux.Reset();
        out = FinalMix(master);
    }
    const float g = DbToLinear(0.0f);
    EXPECT_NEAR(out[2 * 100], 0.25f * g, 1e-6f);
    EXPECT_NEAR(out[2 * 100 + 1], 1.0f * g, 1e-6f);
    EXPECT_EQ(out[2 * 700], 0.0f);
    EXPECT_EQ(out[2 * 700 + 1], 0.0f);
}

TEST_F(BusMixer, TheNodeIsHeldWhileTheMixerLivesAndARefusalLeavesItAsItWas)
{
    TestBusNode node;
    {
        CSeBusMixer bus;
        ASSERT_EQ(bus.InitBus(&node, 1024, 0x3F), SE_Success);
        EXPECT_EQ(node.references, 1);
        EXPECT_EQ(node.activity, 1);
        node.volumeDb = -12.0f;
        bus.RefreshVolumeFromNode(&node);
        EXPECT_EQ(bus.VolumeDb(), -12.0f);
        // An active mixer keeps the volume it ramps with.
        StereoVoice voice(1.0f);
        voice.MixInto(bus);
        node.volumeDb = 0.0f;
        bus.RefreshVolumeFromNode(&node);
        EXPECT_EQ(bus.VolumeDb(), -12.0f);
    }
    EXPECT_EQ(node.references, 0);
    EXPECT_EQ(node.activity, 0);

    node.refuseActivity = true;
    CSeBusMixer refused;
    EXPECT_EQ(refused.InitBus(&node, 1024, 3), SE_Fail);
    EXPECT_EQ(node.references, 0);
    EXPECT_EQ(node.activity, 0);
    EXPECT_EQ(PoolUsed(), 0u);
}
