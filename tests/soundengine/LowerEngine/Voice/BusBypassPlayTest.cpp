// A bus effect bypassed by an action while a tone plays through the bus: the effect is reset once,
// when the bypass starts, and from then on the bus passes its mix exactly as an effect that changes
// nothing would.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "RenderedWav.h"
#include "ToneMedia.h"
#include "ScaleEffectPlugin.h"
#include "WavWriter.h"

#include "Base/CSePluginRegistry.h"

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID EffectBus = 0x101;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID HalfEffect = 0x3002;
constexpr SeUniqueID PlayTone = 0x310;
constexpr SeUniqueID BypassBusEffect = 0x311;
constexpr SeUInt32 FramesBeforeBypass = 10;
} // namespace

class BusBypassPlay : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ScaleEffectPlugin::g_record.resets = 0;
    }

    // Plays a 1 kHz tone through a bus under the master with a scaling effect on the bus, and
    // posts the bypass of the bus's slot 0 after some frames. The reference scales by 1, which
    // leaves every sample as it is: the mix a bus with a transparent effect passes on.
    RenderedWav Render(float scale)
    {
        // The engine forgets its plug-ins when it ends: each run registers them.
        LEngine::SetRecorder(nullptr);
        CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, ScaleEffectPlugin::Company, ScaleEffectPlugin::PluginId,
            ScaleEffectPlugin::Create, ScaleEffectPlugin::CreateParams);
        BankEffectObject half;
        half.pluginId = ScaleEffectPlugin::Key;
        half.params = ScaleEffectPlugin::ParamsBlock(scale);
        BankBusParams bus = BankBusParams::Under(MasterBus);
        bus.effects = {{0, HalfEffect, false, false}};
        BankDescription init;
        init.items = {
            BankItems::Bus(MasterBus), BankItems::CustomEffect(HalfEffect, half), BankItems::Bus(EffectBus, bus)};
        EXPECT_EQ(Load("Init", init), SE_Success);

        const WavDescription wav = ToneDescription();
        BankNodeParams sound;
        sound.outputBusId = EffectBus;
        sound.positioning.overridesParent = true;
        sound.properties = {BankProperty::Float(13, 0.0f)};
        BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
        source.pluginId = BankItems::PcmCodec;
        BankAction bypass;
        bypass.type = 0x1A02;
        bypass.targetId = EffectBus;
        bypass.targetIsBus = true;
        bypass.flag = true;
        bypass.bypassMask = 1;
        BankDescription game;
        game.media = {{ToneMedia, WriteWav(wav)}};
        game.items = {BankItems::Sound(Tone, source, sound), BankItems::PlayAction(0x401, Tone),
            BankItems::Action(0x402, bypass), BankWriter::EventItem(PlayTone, {0x401}),
            BankWriter::EventItem(BypassBusEffect, {0x402})};
        EXPECT_EQ(Load("Game", game), SE_Success);
        EXPECT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);

        EXPECT_NE(SoundEngine::PostEvent(PlayTone, 7), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(FramesBeforeBypass));
        EXPECT_NE(SoundEngine::PostEvent(BypassBusEffect, 7), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(20));
        Stop();
        return RenderedWav::Read(s_wavPath);
    }
};

TEST_F(BusBypassPlay, ABypassedBusEffectIsResetOnceAndPassesTheMixBitIdentically)
{
    const RenderedWav plain = Render(1.0f);
    Start();
    {
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ScaleEffectPlugin::g_record.resets = 0;
    }
    const RenderedWav bypassed = Render(0.5f);
    ASSERT_EQ(plain.channels, bypassed.channels);
    ASSERT_EQ(plain.Frames(), bypassed.Frames());
    const size_t first = plain.FirstSound();
    ASSERT_EQ(bypassed.FirstSound(), first);

    // Halved before the bypass.
    const size_t before = first + 2048;
    EXPECT_NEAR(bypassed.PeakOf(0, first, before), plain.PeakOf(0, first, before) / 2.0, 1.0);

    // From the frame the bypass reaches on, every sample as through the transparent effect.
    size_t firstSame = plain.Frames();
    for (size_t f = plain.Frames(); f-- > first;)
    {
        if (plain.At(f, 0) != bypassed.At(f, 0) || plain.At(f, 1) != bypassed.At(f, 1))
            break;
        firstSame = f;
    }
    EXPECT_EQ(firstSame % CSeAudioClock::FrameLength, 0u);
    EXPECT_LE(firstSame, (FramesBeforeBypass + 3) * CSeAudioClock::FrameLength);
    EXPECT_LT(firstSame + 16 * CSeAudioClock::FrameLength, plain.Frames());

    // Once when made, once when the bypass started, never again while it lasts.
    std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
    EXPECT_EQ(ScaleEffectPlugin::g_record.resets, 2);
}
