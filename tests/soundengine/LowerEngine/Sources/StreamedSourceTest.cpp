// Sources whose media is read through automatic streams of the real streaming manager and disk
// device: the same frames as in memory over whole and over tiny buffers, seeks, loops, a stream
// held back, the prefetched head, and refused media.
#include "../../Streaming/ObservedHook.h"
#include "../../Streaming/StreamingTestEnv.h"
#include "../Vorbis/VorbisTestSupport.h"
#include "../LowerEngineTestSupport.h"
#include "SourceTestSupport.h"
#include "TestStreamHooks.h"

#include "AdpcmEncoder.h"
#include "BankWriter.h"
#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryVorbisSource.h"
#include "LowerEngine/Sources/CSeStreamedADPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedVorbisSource.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"
#include "TestSupport.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <list>
#include <memory>
#include <thread>

using namespace SE;

namespace
{

enum class Codec
{
    Pcm,
    Adpcm,
    Vorbis
};

const char* Name(Codec codec)
{
    return codec == Codec::Pcm ? "PCM" : codec == Codec::Adpcm ? "ADPCM" : "Vorbis";
}

// Stereo media of each codec; loops when loopEnd is not 0.
std::vector<uint8_t> Media(Codec codec, uint32_t frames, uint32_t loopStart = 0, uint32_t loopEnd = 0)
{
    if (codec == Codec::Vorbis)
    {
        Tools::EngineMediaOptions options;
        options.hasLoop = loopEnd != 0;
        options.loopStart = loopStart;
        options.loopEnd = loopEnd;
        options.seekSpacing = 2048;
        const auto ogg = Tools::EncodeOggVorbis(VorbisTestSignal(2, 48000, frames), 2, 48000, 0.4f);
        VorbisMedia media;
        EXPECT_EQ(media.Load(ogg, options), "");
        return media.media.riff;
    }
    Tools::WavDescription d = CountingPcm(frames, 2, 3, 48000);
    if (codec == Codec::Adpcm)
    {
        d.formatTag = 2;
        d.bitsPerSample = 4;
        d.data = Tools::EncodeImaAdpcm(Wave(frames, 2), 2);
    }
    d.hasLoop = loopEnd != 0;
    d.loopStart = loopStart;
    d.loopEnd = loopEnd;
    return Tools::WriteWav(d);
}

std::unique_ptr<CSeVoiceSource> MemorySourceFor(Codec codec, TestSourceOwner& owner)
{
    if (codec == Codec::Pcm)
        return std::make_unique<CSeMemoryPCMSource>(owner);
    if (codec == Codec::Adpcm)
        return std::make_unique<CSeMemoryADPCMSource>(owner);
    return std::make_unique<CSeMemoryVorbisSource>(owner);
}

std::unique_ptr<CSeVoiceSource> StreamedSourceFor(Codec codec, TestSourceOwner& owner)
{
    if (codec == Codec::Pcm)
        return std::make_unique<CSeStreamedPCMSource>(owner);
    if (codec == Codec::Adpcm)
        return std::make_unique<CSeStreamedADPCMSource>(owner);
    return std::make_unique<CSeStreamedVorbisSource>(owner);
}

// Prepare until the stream has buffered: the answer other than 63.
SERESULT PrepareStreamed(CSeVoiceSource& source)
{
    for (int tries = 0; tries < 5000; ++tries)
    {
        const SERESULT result = source.StartIfNotReady();
        if (result != SE_NotReadyYet)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return SE_NotReadyYet;
}

// Every frame the source hands out, waiting a little whenever its stream has nothing yet; the
// last status in `last`.
std::vector<int16_t> DrainStreamed(
    CSeVoiceSource& source, unsigned channels, SeUInt16 wanted, SERESULT* last = nullptr, size_t maxFrames = 1u << 24)
{
    std::vector<int16_t> out;
    SERESULT status = SE_DataReady;
    for (int waits = 0; waits < 20000 && out.size() < maxFrames * channels;)
    {
        SeVoiceRenderState state;
        state.Begin(wanted);
        source.FillBuffer(state);
        status = state.status;
        const auto* data = static_cast<const int16_t*>(state.buffer.data);
        if (data && state.status != SE_NoDataReady && state.status != SE_Fail)
            out.insert(out.end(), data, data + static_cast<size_t>(state.buffer.validFrames) * channels);
        state.buffer.FreeMarkers();
        source.ReturnBuffer();
        if (status == SE_NoDataReady)
        {
            ++waits;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (status != SE_DataReady)
            break;
    }
    if (last)
        *last = status;
    return out;
}

// The lower engine's pool, the streaming manager and the game's blocking device over files on
// disk; the disk hook's block size may be raised so that stream positions round down.
class StreamedSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seeks' frames are the output's at its default rate, whatever rate an earlier test
        // in the process left set.
        LEngine::SetSampleRate(48000);
        SePoolTableSettings table{20};
        ASSERT_EQ(MemoryMgr::Init(&table), SE_Success);
        SePlatformInitSettings settings;
        LEngine::GetDefaultPlatformSettings(settings);
        settings.lowerEnginePoolSize = 4 << 20;
        LEngine::SetPlatformSettings(settings);
        ASSERT_EQ(LEngine::CreatePool(), SE_Success);
        SeStreamingSettings streaming{65536};
        ASSERT_NE(StreamMgr::CSeStreamMgr::Create(streaming), nullptr);
        ASSERT_EQ(m_io.Init(SE::GameStreamingDeviceSettings()), SE_Success);
    }
    void TearDown() override
    {
        m_sources.clear();
        m_io.Term();
        if (ISeStreamMgr::Get())
            ISeStreamMgr::Get()->Destroy();
        m_hooks.reset();
        SeVorbisSetupCache::Clear();
        LEngine::Term();
        MemoryMgr::Term();
    }

    // Streams made from now on reach the sources in pieces; one hooked manager for the whole test.
    StreamHooks::HookedStreamMgr& Hook(uint32_t headBytes, uint32_t pieceBytes)
    {
        if (!m_hooks)
            m_hooks = std::make_unique<StreamHooks::HookedStreamMgr>();
        m_hooks->SetCutter(StreamHooks::PieceCutter{headBytes, pieceBytes});
        return *m_hooks;
    }

    // The media as a file the owner's stream opens by its path.
    void WriteFile(TestSourceOwner& owner, const std::vector<uint8_t>& media, const std::string& name = "media.wem")
    {
        const auto path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(media.data()), static_cast<std::streamsize>(media.size()));
        m_paths.push_back(StreamingTestEnv::Wide(path.string()));
        owner.file = SeStreamFile{};
        owner.file.fileName = m_paths.back().c_str();
        owner.file.codecId = SE_CODEC_ID_FULL_PATH;
        owner.media = media;
        owner.hasMedia = false;
    }

    CSeVoiceSource& Streamed(Codec codec, TestSourceOwner& owner)
    {
        m_sources.push_back(StreamedSourceFor(codec, owner));
        return *m_sources.back();
    }

    // What the in-memory source of the same media and instance settings hands out.
    std::vector<int16_t> InMemory(Codec codec, const TestSourceOwner& like, SeUInt16 wanted = 512)
    {
        TestSourceOwner owner;
        owner.media = like.media;
        owner.loops = like.loops;
        owner.seek = like.seek;
        auto source = MemorySourceFor(codec, owner);
        EXPECT_EQ(source->StartIfNotReady(), SE_Success);
        auto frames = Drain(*source, 2, wanted);
        source->Close();
        return frames;
    }

    StreamingTestEnv::ObservedHook m_io;
    TestSupport::TempDir m_dir;
    std::list<std::u16string> m_paths;
    std::unique_ptr<StreamHooks::HookedStreamMgr> m_hooks;
    std::vector<std::unique_ptr<CSeVoiceSource>> m_sources;
};

// The bytes of a media up to its first data byte.
uint32_t DataOffset(const std::vector<uint8_t>& media)
{
    SeMediaChunk format;
    SeUInt32 loopStart, loopEnd, size, offset;
    EXPECT_EQ(ParseRiffMediaHeader(media.data(), static_cast<SeUInt32>(media.size()), format, nullptr, loopStart,
                  loopEnd, size, offset, nullptr),
        SE_Success);
    return offset;
}

} // namespace

TEST_F(StreamedSource, EveryCodecHandsOutWhatMemoryDoesOverWholeAndTinyBuffers)
{
    // Pieces of 1, 3 and 7 bytes split frames, ADPCM blocks, Vorbis packets and their two size
    // bytes; the first piece holds the header only.
    const uint32_t pieces[] = {0, 1, 3, 7, 250};
    for (const Codec codec : {Codec::Pcm, Codec::Adpcm, Codec::Vorbis})
        for (const uint32_t piece : pieces)
        {
            SCOPED_TRACE(testing::Message() << Name(codec) << " pieces of " << piece);
            TestSourceOwner owner;
            WriteFile(owner, Media(codec, 6000));
            StreamHooks::HookedStreamMgr& hooks = Hook(DataOffset(owner.media), piece);
            const uint32_t piecesBefore = hooks.PiecesGiven();
            const auto expected = InMemory(codec, owner);
            ASSERT_GT(expected.size(), 0u);
            CSeVoiceSource& source = Streamed(codec, owner);
            ASSERT_EQ(PrepareStreamed(source), SE_Success);
            SERESULT last = SE_Fail;
            EXPECT_EQ(DrainStreamed(source, 2, 512, &last), expected);
            EXPECT_EQ(last, SE_NoMoreData);
            if (piece > 0)
            {
                EXPECT_GE(hooks.PiecesGiven() - piecesBefore, (owner.media.size() - DataOffset(owner.media)) / piece);
            }
            source.Close();
            m_sources.clear();
        }
}

TEST_F(StreamedSource, SeeksRenderTheReferenceFromTheirFrame)
{
    // ADPCM reaches the frame's block and leaves the rest to the pitch stage's drop; PCM reaches
    // the frame; Vorbis reaches a seek-table step and its decoder drops up to the frame. The disk
    // hook's 512-byte blocks round every stream position down, so the source skips the bytes in
    // between, over more 3-byte pieces than one buffer holds.
    m_io.SetBlockSize(512);
    struct Case
    {
        Codec codec;
        uint32_t frame;
        uint32_t reached;
        uint32_t drop;
    };
    const Case cases[] = {{Codec::Adpcm, 100, 64, 36}, {Codec::Pcm, 1001, 1001, 0}, {Codec::Vorbis, 4500, 4500, 0}};
    for (const Case& c : cases)
        for (const uint32_t piece : {0u, 3u})
        {
            SCOPED_TRACE(testing::Message() << Name(c.codec) << " pieces of " << piece);
            TestSourceOwner owner;
            WriteFile(owner, Media(c.codec, 9000));
            Hook(DataOffset(owner.media), piece);
            const auto whole = InMemory(c.codec, owner);
            owner.SeekToSample(c.frame);
            CSeVoiceSource& source = Streamed(c.codec, owner);
            ASSERT_EQ(PrepareStreamed(source), SE_Success);
            EXPECT_EQ(static_cast<CSeMemorySource&>(source).Position(), c.reached);
            EXPECT_EQ(owner.seek.dropFrames, c.drop);
            EXPECT_FALSE(owner.seek.pending);
            auto frames = DrainStreamed(source, 2, 512);
            ASSERT_GE(frames.size(), 2u * c.drop);
            frames.erase(frames.begin(), frames.begin() + 2 * c.drop);
            if (c.codec == Codec::Vorbis)
            {
                // The decoder starts over at the step: the frames match the in-memory seek.
                TestSourceOwner memory;
                memory.media = owner.media;
                memory.SeekToSample(c.frame);
                EXPECT_EQ(frames, InMemory(c.codec, memory));
            }
            else
            {
                EXPECT_EQ(frames, std::vector<int16_t>(whole.begin() + 2 * c.frame, whole.end()));
            }
            source.Close();
            m_sources.clear();
        }
}

TEST_F(StreamedSource, ThreePassesPlayTheMediaAndTwiceItsLoopWithoutASeam)
{
    // Counting PCM frames show the seam; the stream reads the loop ahead and lets it go for the
    // last pass.
    TestSourceOwner owner;
    WriteFile(owner, Media(Codec::Pcm, 5000, 1000, 2999));
    Hook(DataOffset(owner.media), 7);
    owner.loops = 3;
    CSeVoiceSource& source = Streamed(Codec::Pcm, owner);
    ASSERT_EQ(PrepareStreamed(source), SE_Success);
    SERESULT last = SE_Fail;
    const auto frames = DrainStreamed(source, 2, 441, &last);
    EXPECT_EQ(last, SE_NoMoreData);
    ASSERT_EQ(frames.size(), 2u * (5000 + 2 * 2000));
    std::vector<int> order;
    for (size_t i = 0; i < frames.size(); i += 2)
        order.push_back(frames[i]);
    std::vector<int> expected;
    for (int i = 0; i < 3000; ++i)
        expected.push_back(i);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1000; i < (pass == 0 ? 3000 : 5000); ++i)
            expected.push_back(i);
    EXPECT_EQ(order, expected);
    source.Close();

    // Vorbis and ADPCM loops: the same frames as in memory, over tiny pieces.
    for (const Codec codec : {Codec::Vorbis, Codec::Adpcm})
    {
        SCOPED_TRACE(Name(codec));
        TestSourceOwner looped;
        WriteFile(looped, Media(codec, 9000, 2048, 6143), std::string(Name(codec)) + ".wem");
        Hook(DataOffset(looped.media), 5);
        looped.loops = 3;
        const auto reference = InMemory(codec, looped, 700);
        CSeVoiceSource& streamed = Streamed(codec, looped);
        ASSERT_EQ(PrepareStreamed(streamed), SE_Success);
        EXPECT_EQ(DrainStreamed(streamed, 2, 700), reference);
        streamed.Close();
    }
}

TEST_F(StreamedSource, StopLoopingInTheThirdOfFivePassesEndsThatPass)
{
    TestSourceOwner owner;
    WriteFile(owner, Media(Codec::Pcm, 3000, 500, 1499));
    Hook(DataOffset(owner.media), 11);
    owner.loops = 5;
    CSeVoiceSource& source = Streamed(Codec::Pcm, owner);
    ASSERT_EQ(PrepareStreamed(source), SE_Success);
    // Two passes and a half: 1500 + 1000 + 500 frames.
    auto frames = DrainStreamed(source, 2, 500, nullptr, 3000);
    ASSERT_EQ(frames.size(), 2u * 3000);
    EXPECT_EQ(source.EndLooping(), SE_Success);
    SERESULT last = SE_Fail;
    const auto rest = DrainStreamed(source, 2, 500, &last);
    EXPECT_EQ(last, SE_NoMoreData);
    // The third pass goes on from frame 1000 to the media's end.
    ASSERT_EQ(rest.size(), 2u * 2000);
    EXPECT_EQ(rest.front(), 1000);
    EXPECT_EQ(rest[rest.size() - 2], 2999);
    source.Close();
}

TEST_F(StreamedSource, AHeldStreamKeepsItsVoiceWaitingUnlessItsHeadIsInMemory)
{
    StreamHooks::HookedStreamMgr& hooks = Hook(0, 0);
    hooks.Delay(u"held.wem");
    TestSourceOwner waiting;
    WriteFile(waiting, Media(Codec::Pcm, 4000), "first-held.wem");
    CSeVoiceSource& held = Streamed(Codec::Pcm, waiting);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(held.StartIfNotReady(), SE_NotReadyYet);

    // The head in memory is played at once and the stream goes on right after it.
    TestSourceOwner prefetched;
    WriteFile(prefetched, Media(Codec::Pcm, 4000), "second-held.wem");
    const auto expected = InMemory(Codec::Pcm, prefetched);
    prefetched.media.resize(DataOffset(prefetched.media) + 1001);
    prefetched.hasMedia = true;
    prefetched.file.prefetched = true;
    CSeVoiceSource& early = Streamed(Codec::Pcm, prefetched);
    EXPECT_EQ(early.StartIfNotReady(), SE_Success);
    SeVoiceRenderState state;
    state.Begin(1024);
    early.FillBuffer(state);
    EXPECT_EQ(state.status, SE_DataReady);
    EXPECT_EQ(state.buffer.validFrames, 250); // the head's whole frames
    std::vector<int16_t> frames(static_cast<const int16_t*>(state.buffer.data),
        static_cast<const int16_t*>(state.buffer.data) + 2 * state.buffer.validFrames);
    early.ReturnBuffer();
    state.Begin(1024);
    early.FillBuffer(state);
    EXPECT_EQ(state.status, SE_NoDataReady);

    hooks.Release();
    EXPECT_EQ(PrepareStreamed(held), SE_Success);
    EXPECT_EQ(DrainStreamed(held, 2, 512), expected);
    const auto rest = DrainStreamed(early, 2, 512);
    frames.insert(frames.end(), rest.begin(), rest.end());
    EXPECT_EQ(frames, expected);
}

TEST_F(StreamedSource, MediaTheSourceCannotPlayIsRefused)
{
    auto adpcm = [](uint16_t blockAlign)
    {
        Tools::WavDescription d;
        d.formatTag = 2;
        d.bitsPerSample = 4;
        d.channels = 2;
        d.channelMask = 3;
        d.data = Tools::EncodeImaAdpcm(Wave(640, 2), 2);
        auto media = Tools::WriteWav(d);
        media[20 + 12] = static_cast<uint8_t>(blockAlign);
        media[20 + 13] = static_cast<uint8_t>(blockAlign >> 8);
        return media;
    };
    auto pcmLoop = [](uint32_t start, uint32_t end)
    {
        Tools::WavDescription d = CountingPcm(1000, 2, 3);
        d.hasLoop = true;
        d.loopStart = start;
        d.loopEnd = end;
        return Tools::WriteWav(d);
    };
    struct Case
    {
        const char* what;
        Codec codec;
        std::vector<uint8_t> media;
        SeUInt16 loops;
        SERESULT expected;
    };
    const Case cases[] = {
        {"ADPCM blocks of 36 bytes for two channels", Codec::Adpcm, adpcm(36), 1, SE_InvalidFile},
        {"ADPCM blocks of 144 bytes for two channels", Codec::Adpcm, adpcm(144), 1, SE_InvalidFile},
        {"PCM media read as ADPCM", Codec::Adpcm, Media(Codec::Pcm, 640), 1, SE_InvalidFile},
        {"ADPCM media read as Vorbis", Codec::Vorbis, Media(Codec::Adpcm, 640), 1, SE_InvalidFile},
        {"a loop ending before it starts", Codec::Pcm, pcmLoop(600, 500), 0, SE_InvalidFile},
        {"a loop past the data", Codec::Pcm, pcmLoop(100, 1000), 0, SE_InvalidFile},
        {"not a RIFF", Codec::Pcm, std::vector<uint8_t>(64, 'x'), 1, SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSourceOwner owner;
        WriteFile(owner, c.media, "bad.wem");
        owner.loops = c.loops;
        CSeVoiceSource& source = Streamed(c.codec, owner);
        EXPECT_EQ(PrepareStreamed(source), c.expected);
        source.Close();
    }
    TestSourceOwner nameless;
    EXPECT_EQ(Streamed(Codec::Pcm, nameless).StartIfNotReady(), SE_Fail);
    TestSourceOwner missing;
    WriteFile(missing, Media(Codec::Pcm, 100), "missing.wem");
    std::filesystem::remove(m_dir / "missing.wem");
    EXPECT_EQ(Streamed(Codec::Pcm, missing).StartIfNotReady(), SE_Fail);
}

TEST_F(StreamedSource, AMediaWrittenAsAStreamedFileIsFoundByItsId)
{
    const Tools::BankMedia media{424242, Media(Codec::Adpcm, 2000)};
    ASSERT_TRUE(Tools::BankWriter::WriteStreamedMedia(media, m_dir.Path()));
    const std::u16string base = StreamingTestEnv::Wide(m_dir.Path().string() + "/");
    ASSERT_EQ(m_io.SetBasePath(base.c_str()), SE_Success);
    TestSourceOwner owner;
    owner.media = media.bytes;
    owner.file.fileId = media.mediaId;
    owner.file.codecId = 2;
    const auto expected = InMemory(Codec::Adpcm, owner);
    owner.hasMedia = false;
    CSeVoiceSource& source = Streamed(Codec::Adpcm, owner);
    ASSERT_EQ(PrepareStreamed(source), SE_Success);
    EXPECT_EQ(DrainStreamed(source, 2, 1024), expected);
}
