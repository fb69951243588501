// A sound's insert effect in its voice: a 5.1 16-bit source reaches the effect as float planes in
// speaker order with the low-frequency plane last (the pitch stage deinterleaves before the
// inserts), and an effect changed while the voice plays is recreated on the planar float format.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "ScaleEffectPlugin.h"
#include "WavWriter.h"

#include "Base/CSePluginRegistry.h"

namespace InsertEffectsPlayTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Surround = 0x200;
constexpr SeUniqueID SurroundMedia = 0x3001;
constexpr SeUniqueID HalfEffect = 0x3002;
constexpr SeUniqueID QuarterEffect = 0x3003;
constexpr SeUniqueID PlaySurround = 0x310;
constexpr SeUniqueID Layered = 0x201; // the half effect in slot 0, the quarter in slot 1
constexpr SeUniqueID PlayLayered = 0x311;

// Two seconds of 5.1 16-bit PCM, each channel a constant of its own: front left 1000, front right
// 2000, centre 3000, low frequency 4000, back left 5000, back right 6000 (file order).
std::vector<uint8_t> SurroundWav()
{
    WavDescription wav;
    wav.channels = 6;
    wav.channelMask = 0x3F;
    wav.sampleRate = 48000;
    for (int frame = 0; frame < 96000; ++frame)
        for (int channel = 0; channel < 6; ++channel)
        {
            const int16_t value = static_cast<int16_t>(1000 * (channel + 1));
            wav.data.push_back(static_cast<uint8_t>(value & 0xFF));
            wav.data.push_back(static_cast<uint8_t>(value >> 8));
        }
    return WriteWav(wav);
}
} // namespace

class InsertEffectsPlay : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        LEngine::SetRecorder(nullptr);
        {
            std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
            ScaleEffectPlugin::g_record.formats.clear();
            ScaleEffectPlugin::g_record.planes.clear();
            ScaleEffectPlugin::g_record.masks.clear();
        }
        CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, ScaleEffectPlugin::Company, ScaleEffectPlugin::PluginId,
            ScaleEffectPlugin::Create, ScaleEffectPlugin::CreateParams);
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankEffectObject half;
        half.pluginId = ScaleEffectPlugin::Key;
        half.params = ScaleEffectPlugin::ParamsBlock(0.5f);
        BankEffectObject quarter = half;
        quarter.params = ScaleEffectPlugin::ParamsBlock(0.25f);
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.effects = {BankEffect{0, HalfEffect, false, false}};
        BankSourceRecord source = BankItems::InBankSource(SurroundMedia, 0);
        source.pluginId = BankItems::PcmCodec;
        BankNodeParams layered = sound;
        layered.effects = {BankEffect{0, HalfEffect, false, false}, BankEffect{1, QuarterEffect, true, false}};
        BankDescription game;
        game.media = {{SurroundMedia, SurroundWav()}};
        game.items = {BankItems::CustomEffect(HalfEffect, half), BankItems::EffectShareSet(QuarterEffect, quarter),
            BankItems::Sound(Surround, source, sound), BankItems::PlayAction(0x401, Surround),
            BankWriter::EventItem(PlaySurround, {0x401}), BankItems::Sound(Layered, source, layered),
            BankItems::PlayAction(0x402, Layered), BankWriter::EventItem(PlayLayered, {0x402})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }
};

TEST_F(InsertEffectsPlay, A51SourceReachesItsEffectDeinterleavedAndARecreatedEffectTakesOver)
{
    ASSERT_NE(SoundEngine::PostEvent(PlaySurround, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(8));
    {
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ASSERT_EQ(ScaleEffectPlugin::g_record.formats.size(), 1u);
        // Set up on the source's format as it stands.
        EXPECT_EQ(ScaleEffectPlugin::g_record.formats[0].ChannelMask(), 0x3Fu);
        EXPECT_EQ(ScaleEffectPlugin::g_record.formats[0].BitsPerSample(), 16u);
        ASSERT_FALSE(ScaleEffectPlugin::g_record.planes.empty());
        const std::vector<float> expected{
            1000 / 32768.0f, 2000 / 32768.0f, 3000 / 32768.0f, 5000 / 32768.0f, 6000 / 32768.0f, 4000 / 32768.0f};
        EXPECT_EQ(ScaleEffectPlugin::g_record.masks.back(), 0x3Fu);
        ASSERT_EQ(ScaleEffectPlugin::g_record.planes.back().size(), 6u);
        for (size_t plane = 0; plane < 6; ++plane)
            EXPECT_FLOAT_EQ(ScaleEffectPlugin::g_record.planes.back()[plane], expected[plane]) << plane;
    }

    // Another effect in the slot while the voice plays: recreated on float planes.
    ASSERT_EQ(SoundEngine::SetActorMixerEffect(Surround, 0, QuarterEffect), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(4));
    std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
    ASSERT_EQ(ScaleEffectPlugin::g_record.formats.size(), 2u);
    const SeAudioFormat& planar = ScaleEffectPlugin::g_record.formats[1];
    EXPECT_EQ(planar.ChannelMask(), 0x3Fu);
    EXPECT_EQ(planar.SampleType(), SE_SAMPLE_TYPE_FLOAT);
    EXPECT_EQ(planar.Interleaving(), SE_NONINTERLEAVED);
    EXPECT_EQ(planar.BlockAlign(), 24u);
    EXPECT_EQ(planar.sampleRate, 48000u);
    EXPECT_EQ(ScaleEffectPlugin::g_record.masks.back(), 0x3Fu);
    EXPECT_FLOAT_EQ(ScaleEffectPlugin::g_record.planes.back()[2], 3000 / 32768.0f);
}

TEST_F(InsertEffectsPlay, AnEffectTakenOutOfItsSlotLeavesTheNextEffectFedByThePitchStage)
{
    ASSERT_NE(SoundEngine::PostEvent(PlayLayered, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(4));
    {
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ASSERT_EQ(ScaleEffectPlugin::g_record.formats.size(), 2u);
        // The quarter effect hears the centre halved by the effect before it.
        EXPECT_FLOAT_EQ(ScaleEffectPlugin::g_record.planes.back()[2], 1500 / 32768.0f);
    }
    // The first slot emptied while the voice plays: the second effect is fed straight from the
    // pitch stage, and the buffers it gives back go there, not to the effect that went.
    ASSERT_EQ(SoundEngine::SetActorMixerEffect(Layered, 0, 0), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(4));
    ASSERT_EQ(SoundEngine::SeekOnEvent(PlayLayered, 7, static_cast<SeTimeMs>(0)), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(4));
    std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
    EXPECT_EQ(ScaleEffectPlugin::g_record.formats.size(), 2u);
    EXPECT_FLOAT_EQ(ScaleEffectPlugin::g_record.planes.back()[2], 3000 / 32768.0f);
}

} // namespace InsertEffectsPlayTestCases
