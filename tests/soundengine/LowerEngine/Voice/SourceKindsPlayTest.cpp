// Sounds whose media is streamed (from its own file, with or without its head in the bank), made
// by a source plug-in, or coded as ADPCM or Vorbis are heard like PCM in the bank: the same tone,
// the same level within the codec's error.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "../Sources/ToneSourcePlugin.h"
#include "AdpcmEncoder.h"
#include "AudioAnalysis.h"
#include "OggVorbisFile.h"
#include "RenderedWav.h"
#include "ToneMedia.h"
#include "WavWriter.h"

#include "Api/SoundEnginePlugins.h"
#include "Base/CSePluginRegistry.h"
#include "Base/SeDbConversion.h"
#include "LowerEngine/Voice/SeVoiceSourceFactory.h"

#include <cmath>
#include <cstring>

namespace SourceKindsPlayTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID ToneEffect = 0x3002;
constexpr SeUniqueID PlayTone = 0x310;
} // namespace

class SourceKindsPlay : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        LEngine::SetRecorder(nullptr);
        ToneSourcePlugin::g_script = ToneSourcePlugin::ToneScript{};
        CSePluginRegistry::RegisterPlugin(SePluginTypeSource, ToneSourcePlugin::ToneCompany,
            ToneSourcePlugin::TonePluginId, ToneSourcePlugin::CreateTone, ToneSourcePlugin::CreateToneParams);
    }

    // The tone sound on the master bus, 2D and centred, from the source record given.
    void LoadTone(
        const BankSourceRecord& source, const std::vector<BankMedia>& media, const std::vector<BankItem>& extra = {})
    {
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.positioning.overridesParent = true;
        sound.properties = {BankProperty::Float(11, 0.0f), BankProperty::Float(13, 0.0f)};
        BankDescription game;
        game.media = media;
        game.items = extra;
        game.items.push_back(BankItems::Sound(Tone, source, sound));
        game.items.push_back(BankItems::PlayAction(0x401, Tone));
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
        for (SeUInt32 step = 0; step < steps; ++step)
        {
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
        for (unsigned side : {0u, 1u})
        {
            EXPECT_NEAR(wav.PeakOf(side), expected, 1.0);
            EXPECT_NEAR(TestSupport::PeakFrequency(wav.Channel(side, first + 1024, 16384), 48000.0), frequency, 0.5);
        }
    }
};

TEST_F(SourceKindsPlay, AStreamedToneIsHeardFromItsFileAndFromItsPrefetchedHead)
{
    for (const SeUInt32 streamType : {1u, 2u})
    {
        SCOPED_TRACE(streamType);
        if (streamType == 2)
        {
            Stop();
            Start();
            LEngine::SetRecorder(nullptr);
        }
        const BankMedia file{ToneMedia, ToneWav()};
        ASSERT_TRUE(BankWriter::WriteStreamedMedia(file, m_dir.Path()));
        BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
        source.pluginId = BankItems::PcmCodec;
        source.streamType = streamType;
        std::vector<BankMedia> media;
        if (streamType == 2)
        {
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

namespace
{
constexpr SeUInt32 AdpcmCodec = (2u << 16) | 1u;
constexpr SeUInt32 VorbisCodec = (4u << 16) | 1u;

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}
} // namespace

// The codecs' errors move the peak: each test states its own tolerance for the 16-bit level.
class CodecTonesPlay : public SourceKindsPlay
{
protected:
    void SetUp() override
    {
        SourceKindsPlay::SetUp();
        // Registered once for the whole run, as the game's start-up does.
        SoundEngine::RegisterCodec(0, 4, &LEngine::CreateStreamedVorbisCodec, &LEngine::CreateMemoryVorbisCodec);
    }

    static void ExpectLevel(const RenderedWav& wav, double frequency, double tolerance)
    {
        ASSERT_EQ(wav.channels, 2u);
        const size_t first = wav.FirstSound();
        ASSERT_LT(first + 1024 + 16384, wav.Frames());
        const double expected = 0.5 * std::sqrt(0.5) * DbToLinear(0.0f) * 32767.0;
        for (unsigned side : {0u, 1u})
        {
            // Past the codec's first block, where ADPCM's step is still settling.
            EXPECT_NEAR(wav.PeakOf(side, first + 1024), expected, tolerance);
            EXPECT_NEAR(TestSupport::PeakFrequency(wav.Channel(side, first + 1024, 16384), 48000.0), frequency, 0.5);
        }
    }
};

TEST_F(CodecTonesPlay, AnAdpcmToneAt44100InMemoryIsHeardAt48000)
{
    WavDescription wav;
    wav.formatTag = 2;
    wav.bitsPerSample = 4;
    wav.channels = 1;
    wav.channelMask = 4;
    wav.sampleRate = 44100;
    wav.data = EncodeImaAdpcm(Samples(SineMedia(440.0, 44100, 44100, 0.5)), 1);
    BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
    source.pluginId = AdpcmCodec;
    LoadTone(source, {{ToneMedia, WriteWav(wav)}});
    // 4-bit codes: the level is within about a hundredth of the PCM tone's.
    ExpectLevel(PlayAndRender(3), 440.0, 120.0);
}

TEST_F(CodecTonesPlay, AVorbisToneStreamedFromItsFileIsHeard)
{
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 660.0 * static_cast<double>(i) / 48000.0));
    OggVorbisStream stream;
    ASSERT_EQ(ReadOggVorbis(EncodeOggVorbis(tone, 1, 48000, 0.4f), stream), "");
    EngineMedia media;
    ASSERT_EQ(ConvertToEngineMedia(stream, {}, media), "");
    ASSERT_TRUE(BankWriter::WriteStreamedMedia({ToneMedia, media.riff}, m_dir.Path()));
    BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
    source.pluginId = VorbisCodec;
    source.streamType = 1;
    LoadTone(source, {});
    // A lossy codec: the peak of a pure tone lands within 3 % (a quarter of a dB).
    ExpectLevel(PlayAndRender(15), 660.0, 350.0);
}

TEST_F(CodecTonesPlay, AStereoMediaOnTheBackPairIsHeardOnTheFrontPair)
{
    WavDescription wav;
    wav.channels = 2;
    wav.channelMask = 0x30;
    wav.sampleRate = 48000;
    const std::vector<uint8_t> mono = SineMedia(1000.0, 48000, 48000, 0.5);
    for (size_t i = 0; i < mono.size(); i += 2)
        wav.data.insert(wav.data.end(), {mono[i], mono[i + 1], mono[i], mono[i + 1]});
    BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
    source.pluginId = BankItems::PcmCodec;
    LoadTone(source, {{ToneMedia, WriteWav(wav)}});
    const RenderedWav rendered = PlayAndRender(3);
    ASSERT_EQ(rendered.channels, 2u);
    const size_t first = rendered.FirstSound();
    ASSERT_LT(first + 1024 + 16384, rendered.Frames());
    for (unsigned side : {0u, 1u})
    {
        SCOPED_TRACE(side);
        EXPECT_GT(rendered.PeakOf(side), 1000);
        EXPECT_NEAR(TestSupport::PeakFrequency(rendered.Channel(side, first + 1024, 16384), 48000.0), 1000.0, 0.5);
    }
}

} // namespace SourceKindsPlayTestCases
