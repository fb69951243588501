// An auxiliary bus with no parent mixes straight into the master mixer, but it is not the master
// bus: making it and letting it go leave the master bus's volume and effects as they were.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "RenderedWav.h"
#include "../Voice/ScaleEffectPlugin.h"
#include "../Voice/ToneMedia.h"
#include "TestBusNode.h"
#include "WavWriter.h"

#include "Base/CSePluginRegistry.h"
#include "Base/SeGlobalLock.h"
#include "LowerEngine/Bus/SeBusPipeline.h"

namespace ParentlessAuxBusTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID HalfEffect = 0x600;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID PlayTone = 0x310;

size_t Processed()
{
    std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
    return ScaleEffectPlugin::g_record.planes.size();
}
} // namespace

class ParentlessAuxBus : public HierarchyTest
{
};

TEST_F(ParentlessAuxBus, GoingIdleLeavesTheMasterBusVolumeAndEffectAsTheyWere)
{
    LEngine::SetRecorder(nullptr);
    {
        std::lock_guard<std::mutex> lock(ScaleEffectPlugin::g_record.mutex);
        ScaleEffectPlugin::g_record.planes.clear();
    }
    CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, ScaleEffectPlugin::Company, ScaleEffectPlugin::PluginId,
        ScaleEffectPlugin::Create, ScaleEffectPlugin::CreateParams);
    BankEffectObject half;
    half.pluginId = ScaleEffectPlugin::Key;
    half.params = ScaleEffectPlugin::ParamsBlock(0.5f);
    BankBusParams master;
    master.effects = {{0, HalfEffect, false, false}};
    BankDescription init;
    init.items = {BankItems::Bus(MasterBus, master), BankItems::CustomEffect(HalfEffect, half)};
    ASSERT_EQ(Load("Init", init), SE_Success);
    BankNodeParams dry;
    dry.outputBusId = MasterBus;
    BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
    source.pluginId = BankItems::PcmCodec;
    BankDescription game;
    game.media = {{ToneMedia, ToneWav()}};
    game.items = {BankItems::Sound(Tone, source, dry), BankItems::PlayAction(0x401, Tone),
        BankWriter::EventItem(PlayTone, {0x401})};
    ASSERT_EQ(Load("Game", game), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    ASSERT_NE(SoundEngine::PostEvent(PlayTone, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(4));

    // An auxiliary bus beside the master bus, louder than it, that nothing reaches: it goes at the
    // next mixing pass.
    TestBusNode loose;
    loose.id = 0x120;
    loose.aux = true;
    loose.volumeDb = 6.0f;
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        ASSERT_NE(LEngine::GetOrCreateAuxBus(&loose), nullptr);
    }
    ASSERT_TRUE(WaitFor(
        []
        {
            Pump(1);
            CSeAutoLock<CSeLock> lock(SeGlobalLock());
            return LEngine::AuxBusCount() == 0;
        }));
    EXPECT_EQ(loose.references, 0);
    const size_t atIdle = Processed();
    ASSERT_TRUE(Pump(20));
    EXPECT_GT(Processed(), atIdle) << "the master bus's effect runs on";
    Stop();

    // The tone through the master's halving effect at the master's volume, to its end.
    const RenderedWav out = RenderedWav::Read(s_wavPath);
    const size_t first = out.FirstSound();
    const size_t frame = CSeAudioClock::FrameLength;
    ASSERT_LT(first + 16 * frame, out.Frames());
    const double expected = 0.5 * 0.5 * 0.70710678 * 32767;
    for (size_t at = first + frame; at < first + 16 * frame; at += frame)
        EXPECT_NEAR(out.PeakOf(0, at, at + frame), expected, 0.01 * expected) << at / frame;
}

} // namespace ParentlessAuxBusTestCases
