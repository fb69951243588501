// Sounds whose media is streamed (from its own file, with or without its head in the bank) or made
// by a source plug-in are heard like media in the bank: the same tone, the same level.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "../Sources/ToneSourcePlugin.h"
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "WavWriter.h"

#include "Base/CSePluginRegistry.h"
#include "Base/SeDbConversion.h"

#include <cmath>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID ToneEffect = 0x3002;
constexpr SeUniqueID PlayTone = 0x310;
constexpr SeUInt32 PcmCodec = (1u << 16) | 1u;

// Mono 16-bit PCM at 48 kHz: one second of a 1 kHz sine at half of full scale.
std::vector<uint8_t> ToneWav()
{
    WavDescription wav;
    wav.channels = 1;
    wav.channelMask = 4;
    wav.sampleRate = 48000;
    wav.data = SineMedia(1000.0, 48000, 48000, 0.5);
    return WriteWav(wav);
}
} // namespace

class SourceKindsPlay : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        LEngine::SetRecorder(nullptr);
        ToneSourcePlugin::g_script = ToneSourcePlugin::ToneScript{};
        CSePluginRegistry::RegisterPlugin(SePluginTypeSource, ToneSourcePlugin::ToneCompany, ToneSourcePlugin::TonePluginId,
                                          ToneSourcePlugin::CreateTone, ToneSourcePlugin::CreateToneParams);
    }

    // The tone sound on the master bus, 2D and centred, from the source record given.
    void LoadTone(const BankSourceRecord& source, const std::vector<BankMedia>& media, const std::vector<BankItem>& extra = {})
    {
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.positioning.overridesParent = true;
        sound.properties = {BankProperty::Float(11, 0.0f), BankProperty::Float(13, 0.0f)};
        BankAction play;
        play.type = 0x0403;
        play.targetId = Tone;
        BankDescription game;
        game.media = media;
        game.items = extra;
        game.items.push_back(BankItems::Sound(Tone, source, sound));
        game.items.push_back(BankItems::Action(0x401, play));
        game.items.push_back(BankWriter::EventItem(PlayTone, {0x401}));
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    // Frames go out in steps with time between them, so that a stream read on a loaded machine is
    // buffered within the first ones.
    RenderedWav PlayAndRender(SeUInt32 steps)
    {
        EXPECT_NE(SoundEngine::PostEvent(PlayTone, 7), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        for (SeUInt32 step = 0; step < steps; ++step) {
            EXPECT_TRUE(Pump(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return RenderedWav::Read(s_wavPath);
    }

    // Half scale, centred without speaker panning: half power on each side, through the master.
    static void ExpectTone(const RenderedWav& wav, double frequency)
    {
        ASSERT_EQ(wav.channels, 2u);
        const size_t first = wav.FirstSound();
        ASSERT_LT(first + 1024 + 16384, wav.Frames());
        const double expected = 0.5 * std::sqrt(0.5) * DbToLinear(0.0f) * 32767.0;
        for (unsigned side : {0u, 1u}) {
            EXPECT_NEAR(wav.PeakOf(side), expected, 1.0);
            EXPECT_NEAR(TestSupport::PeakFrequency(wav.Channel(side, first + 1024, 16384), 48000.0), frequency, 0.5);
        }
    }
};

TEST_F(SourceKindsPlay, AStreamedToneIsHeardFromItsFileAndFromItsPrefetchedHead)
{
    for (const SeUInt32 streamType : {1u, 2u}) {
        SCOPED_TRACE(streamType);
        if (streamType == 2) {
            Stop();
            Start();
            LEngine::SetRecorder(nullptr);
        }
        const BankMedia file{ToneMedia, ToneWav()};
        ASSERT_TRUE(BankWriter::WriteStreamedMedia(file, m_dir.Path()));
        BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
        source.pluginId = PcmCodec;
        source.streamType = streamType;
        std::vector<BankMedia> media;
        if (streamType == 2) {
            // The head in the bank: the header and a little of the tone.
            BankMedia head{ToneMedia, file.bytes};
            head.bytes.resize(head.bytes.size() - 90000);
            media.push_back(head);
            source.inMemorySize = static_cast<uint32_t>(head.bytes.size());
        }
        LoadTone(source, media);
        ExpectTone(PlayAndRender(15), 1000.0);
    }
}

TEST_F(SourceKindsPlay, ASourcePluginsToneIsHeard)
{
    BankEffectObject effect;
    effect.pluginId = ToneSourcePlugin::ToneKey;
    effect.params = ToneSourcePlugin::ToneParamsBlock(440.0f);
    BankSourceRecord source;
    source.pluginId = ToneSourcePlugin::ToneKey;
    source.sourceId = ToneEffect;
    LoadTone(source, {}, {BankItems::CustomEffect(ToneEffect, effect)});
    ExpectTone(PlayAndRender(3), 440.0);
}
