// Bus pipelines made for voices and their sends: volumes ramped over a frame, sends that fade in
// and out, auxiliary buses that go once their input ends, dry buses once idle.
#include "../LowerEngineTestSupport.h"
#include "RenderedWav.h"
#include "../Voice/VoiceTestSupport.h"
#include "TestBusNode.h"
#include "TestSupport.h"
#include "WavWriter.h"

#include "Base/SeDbConversion.h"
#include "LowerEngine/Bus/SeBusPipeline.h"
#include "LowerEngine/LEngineBuses.h"
#include "LowerEngine/LEngineCommands.h"
#include "LowerEngine/Output/CSeFileOutput.h"

using namespace SE;

namespace
{
std::string g_wavPath;
SeUInt32 g_outputMask = SE_CHANNEL_MASK_STEREO;

CSeAudioOutput* MakeOutput(const SePlatformInitSettings&)
{
    return SeNew<CSeFileOutput>(
        g_LEngineDefaultPoolId, g_wavPath.c_str(), g_outputMask, CSeAudioClock::SampleRate(), false);
}

// Mono 16-bit PCM at 48 kHz holding 0.5 throughout.
std::vector<uint8_t> ConstantMedia(uint32_t frames)
{
    Tools::WavDescription wav;
    wav.channels = 1;
    wav.channelMask = 4;
    wav.data = Bytes(std::vector<int16_t>(frames, 16384));
    return Tools::WriteWav(wav);
}

constexpr double Centre = 0.70710678; // a centred mono voice on each side
} // namespace

class BusPipelines : public LowerEngineTest
{
protected:
    void SetUp() override
    {
        LowerEngineTest::SetUp();
        g_wavPath = (m_dir / "buses.wav").string();
        ASSERT_EQ(Start(&MakeOutput), SE_Success);
        ASSERT_EQ(LEngine::InitCommands(), SE_Success);
        m_master.id = 1;
        m_master.master = true;
        m_bus.id = 3;
        m_bus.parent = &m_master;
        m_aux.id = 2;
        m_aux.aux = true;
        m_aux.parent = &m_master;
        owner.bus = &m_bus;
        owner.auxBuses = {&m_aux};
        owner.media = ConstantMedia(48000);
        owner.startOffset = 0;
        ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &owner), SE_Success);
    }
    void TearDown() override
    {
        Finish();
        LowerEngineTest::TearDown();
    }
    static void Frame(SeUInt32 count = 1)
    {
        for (SeUInt32 i = 0; i < count; ++i)
        {
            if (LEngine::HasPendingPlayCommands())
                LEngine::ProcessPlayCommands();
            LEngine::PerformCommands();
            LEngine::RenderFrame();
            LEngine::NextCommandBatch();
        }
    }
    RenderedWav Finish()
    {
        if (!m_finished)
        {
            m_finished = true;
            LEngine::TermCommands();
            LEngine::Term();
        }
        return RenderedWav::Read(g_wavPath);
    }
    // A rendered sample as a multiple of the voice's dry level through both mixers.
    static double Level(const RenderedWav& wav, size_t frame)
    {
        return wav.At(frame, 0) / (0.5 * Centre * DbToLinear(0.0f) * DbToLinear(0.0f) * 32767.0);
    }

    TestSupport::TempDir m_dir;
    TestBusNode m_master, m_bus, m_aux;
    TestVoiceOwner owner;
    bool m_finished = false;
};

TEST_F(BusPipelines, ABusVolumeChangeRampsOverOneFrameAndSilenceIsExact)
{
    Frame(2);
    EXPECT_EQ(LEngine::DryBusCount(), 2u) << "the bus and the master bus under it";
    LEngine::SetBusVolume(3, -6.0f);
    Frame(2);
    LEngine::SetBusVolume(3, -800.0f);
    Frame(2);
    const RenderedWav wav = Finish();
    const double target = DbToLinear(-6.0f) / DbToLinear(0.0f);
    EXPECT_NEAR(Level(wav, 1024), 1.0, 1e-3);
    EXPECT_NEAR(Level(wav, 2048), 1.0, 1e-3) << "the ramp starts at the old volume";
    EXPECT_NEAR(Level(wav, 2048 + 512), (1.0 + target) / 2, 1e-3);
    EXPECT_NEAR(Level(wav, 3072), target, 1e-3) << "and has reached the new one a frame later";
    EXPECT_EQ(wav.PeakOf(0, 5 * 1024, 6 * 1024), 0) << "-800 dB is a gain of exactly 0";
}

TEST_F(BusPipelines, AnAuxSendFadesInAndOutOverAFrameAndItsBusGoesAfterItsInputEnds)
{
    Frame(2);
    owner.sends[0] = {2, 1.0f};
    Frame(2);
    EXPECT_EQ(LEngine::AuxBusCount(), 1u);
    owner.sends[0] = {0, 0.0f};
    Frame(1);
    EXPECT_EQ(LEngine::AuxBusCount(), 1u) << "it mixed the send's fade-out";
    Frame(1);
    EXPECT_EQ(LEngine::AuxBusCount(), 0u) << "nothing reached it in this frame";
    Frame(1);
    const RenderedWav wav = Finish();
    // A send added to a voice that had none starts at its gain at once.
    EXPECT_NEAR(Level(wav, 2048), 2.0, 2e-3);
    EXPECT_NEAR(Level(wav, 4096), 2.0, 2e-3) << "the fade-out starts at the old gain";
    EXPECT_NEAR(Level(wav, 4096 + 512), 1.5, 2e-3);
    EXPECT_NEAR(Level(wav, 5120), 1.0, 2e-3);
}

TEST_F(BusPipelines, IdleDryBusesGoOnceTheirVoiceHasEnded)
{
    owner.media = ConstantMedia(1500);
    Frame(4);
    EXPECT_EQ(owner.told, (std::vector<std::string>{"started", "stopped", "gone"}));
    EXPECT_EQ(LEngine::DryBusCount(), 0u);
    EXPECT_EQ(m_bus.references, 0);
    EXPECT_EQ(m_bus.activity, 0);
    EXPECT_EQ(m_master.references, 0);
}

class BusLayouts : public LowerEngineTest
{
};

TEST_F(BusLayouts, BusesOfEveryLayoutAreHeard)
{
    struct Case
    {
        SeUInt32 output;
        SeUInt32 bus;
    };
    // A quad and a front-three bus on a 5.1 output, a front-left bus on stereo.
    for (const Case c : {Case{SE_CHANNEL_MASK_5POINT1, SE_CHANNEL_MASK_QUAD}, Case{SE_CHANNEL_MASK_5POINT1, 7},
             Case{SE_CHANNEL_MASK_STEREO, 1}})
    {
        SCOPED_TRACE(c.bus);
        TestSupport::TempDir dir;
        g_wavPath = (dir / "layout.wav").string();
        g_outputMask = c.output;
        ASSERT_EQ(Start(&MakeOutput), SE_Success);
        ASSERT_EQ(LEngine::InitCommands(), SE_Success);
        TestBusNode master, bus;
        master.master = true;
        bus.id = 3;
        bus.parent = &master;
        bus.channelMask = c.bus;
        TestVoiceOwner owner;
        owner.bus = &bus;
        owner.media = ConstantMedia(48000);
        owner.startOffset = 0;
        ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &owner), SE_Success);
        for (int frame = 0; frame < 3; ++frame)
        {
            if (LEngine::HasPendingPlayCommands())
                LEngine::ProcessPlayCommands();
            LEngine::PerformCommands();
            LEngine::RenderFrame();
        }
        EXPECT_EQ(LEngine::DryBusAt(LEngine::DryBusCount() - 1)->mixer.Buffer().channelMask, c.bus & c.output);
        LEngine::TermCommands();
        LEngine::Term();
        const RenderedWav wav = RenderedWav::Read(g_wavPath);
        ASSERT_EQ(wav.channels, SeChannelCount(c.output));
        EXPECT_GT(wav.PeakOf(0, 1024), 5000) << "the front left speaker hears it";
    }
    g_outputMask = SE_CHANNEL_MASK_STEREO;
}
