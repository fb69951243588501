// Vorbis media in memory: the source against the decoder and libvorbis, the shared setups, seeks
// through the seek table, loops, and media whose layout lies outside its data.
#include "../Vorbis/VorbisTestSupport.h"
#include "SourceTestSupport.h"

#include "LowerEngine/Sources/CSeMemoryVorbisSource.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace MemoryVorbisSourceTestCases
{

using namespace SE;

namespace
{

// The largest sample difference of ours against the reference from a frame on; ours must fit.
int MaxError(
    const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, size_t fromFrame, unsigned channels)
{
    if (reference.size() < fromFrame * channels + ours.size())
        return 1 << 20;
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(ours[i] - reference[fromFrame * channels + i]));
    return worst;
}

void SetU32(std::vector<uint8_t>& media, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        media[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The format chunk's data starts 20 bytes into the media; its Vorbis fields follow offset 24.
constexpr size_t FormatAt = 20;

class MemoryVorbisSource : public LowerEnginePoolTest
{
protected:
    void Encode(unsigned channels, uint32_t rate, size_t frames, const Tools::EngineMediaOptions& options = {})
    {
        ogg = Tools::EncodeOggVorbis(VorbisTestSignal(channels, rate, frames), channels, rate, 0.4f);
        ASSERT_EQ(media.Load(ogg, options), "");
        owner.media = media.media.riff;
        reference = ReferenceDecode(ogg, channels);
    }

    std::vector<uint8_t> ogg;
    VorbisMedia media;
    std::vector<int16_t> reference;
    TestSourceOwner owner;
};

} // namespace

TEST_F(MemoryVorbisSource, PlaysTheWholeMediaAsLibvorbisDecodesIt)
{
    Encode(2, 48000, 30000);
    CSeMemoryVorbisSource source(owner);
    ASSERT_EQ(source.StartIfNotReady(), SE_Success);
    EXPECT_EQ(owner.format.sampleRate, 48000u);
    EXPECT_EQ(owner.format.ChannelMask(), 3u);
    EXPECT_EQ(owner.format.BitsPerSample(), 16u);
    EXPECT_EQ(owner.format.BlockAlign(), 4u);
    std::vector<SERESULT> statuses;
    const auto out = Drain(source, 2, 1024, &statuses);
    EXPECT_EQ(out.size(), 2u * media.media.totalFrames);
    EXPECT_EQ(out, media.Decode(media.FirstPacket(), 0));
    EXPECT_LE(MaxError(out, reference, 0, 2), 2);
    EXPECT_EQ(statuses.back(), SE_NoMoreData);
    source.Close();
}

TEST_F(MemoryVorbisSource, VoicesOfOneSetupShareItUntilTheLastEnds)
{
    Encode(2, 48000, 8000);
    ASSERT_EQ(SeVorbisSetupCache::EntryCount(), 0u);
    auto first = std::make_unique<CSeMemoryVorbisSource>(owner);
    auto second = std::make_unique<CSeMemoryVorbisSource>(owner);
    ASSERT_EQ(first->Prepare(), SE_Success);
    ASSERT_EQ(second->Prepare(), SE_Success);
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 1u);

    // A mono media claiming the same setup identifier unpacks its own: setups are per channel count.
    TestSourceOwner monoOwner;
    {
        VorbisMedia mono;
        const auto monoOgg = Tools::EncodeOggVorbis(VorbisTestSignal(1, 48000, 8000), 1, 48000, 0.4f);
        ASSERT_EQ(mono.Load(monoOgg), "");
        monoOwner.media = mono.media.riff;
        SetU32(monoOwner.media, FormatAt + 60, media.media.setupId);
        auto monoSource = std::make_unique<CSeMemoryVorbisSource>(monoOwner);
        ASSERT_EQ(monoSource->Prepare(), SE_Success);
        EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 2u);
        EXPECT_LE(MaxError(Drain(*monoSource, 1, 1024), ReferenceDecode(monoOgg, 1), 0, 1), 2);
        monoSource->Close();
    }
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 1u);

    EXPECT_EQ(Drain(*first, 2, 512), Drain(*second, 2, 700));
    first->Close();
    first.reset();
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 1u);
    second->Close();
    second.reset();
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 0u);
}

TEST_F(MemoryVorbisSource, SeeksStartAtTheirFrame)
{
    Tools::EngineMediaOptions options;
    options.seekSpacing = 4096;
    Encode(2, 48000, 48000, options);
    ASSERT_GT(media.media.seekEntries, 3u);
    const auto whole = media.Decode(media.FirstPacket(), 0);
    // Frames inside the first step, on and between entries, and near the end.
    for (const uint32_t frame : {1000u, 4096u, 17000u, 30001u, media.media.totalFrames - 100})
    {
        CSeMemoryVorbisSource source(owner);
        ASSERT_EQ(source.Prepare(), SE_Success);
        owner.SeekToSample(frame);
        ASSERT_EQ(source.ApplyPendingSeek(), SE_Success) << frame;
        EXPECT_EQ(source.Position(), frame);
        EXPECT_EQ(owner.seek.dropFrames, 0u);
        const auto out = Drain(source, 2, 1024);
        ASSERT_EQ(out.size(), 2u * (media.media.totalFrames - frame)) << frame;
        EXPECT_LE(MaxError(out, whole, frame, 2), 2) << frame;
        source.Close();
    }

    // Past the end: refused.
    CSeMemoryVorbisSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    owner.SeekToSample(media.media.totalFrames);
    EXPECT_EQ(source.ApplyPendingSeek(), SE_Fail);
    source.Close();
}

TEST_F(MemoryVorbisSource, MediaWithoutASeekTableStillSeeks)
{
    Encode(1, 44100, 6000);
    ASSERT_EQ(media.SeekTableSize(), 0u);
    const auto whole = media.Decode(media.FirstPacket(), 0);
    owner.SeekToFraction(0.5);
    CSeMemoryVorbisSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    const uint32_t frame = media.media.totalFrames / 2;
    EXPECT_EQ(source.Position(), frame);
    const auto out = Drain(source, 1, 1024);
    ASSERT_EQ(out.size(), media.media.totalFrames - frame);
    EXPECT_LE(MaxError(out, whole, frame, 1), 2);
    source.Close();
}

TEST_F(MemoryVorbisSource, SeeksReadTheSourcesOwnCopyOfTheSeekTable)
{
    Tools::EngineMediaOptions options;
    options.seekSpacing = 4096;
    Encode(2, 48000, 48000, options);
    ASSERT_GT(media.SeekTableSize(), 8u);
    const auto whole = media.Decode(media.FirstPacket(), 0);
    {
        CSeMemoryVorbisSource source(owner);
        ASSERT_EQ(source.Prepare(), SE_Success);
        // Steps of no frames and no bytes would send the seek into the setup packet.
        const size_t dataAt = media.data - media.media.riff.data();
        std::fill_n(owner.media.begin() + static_cast<long>(dataAt), media.SeekTableSize(), uint8_t{0});
        owner.SeekToSample(17000);
        ASSERT_EQ(source.ApplyPendingSeek(), SE_Success);
        const auto out = Drain(source, 2, 1024);
        ASSERT_EQ(out.size(), 2u * (media.media.totalFrames - 17000));
        EXPECT_LE(MaxError(out, whole, 17000, 2), 2);
        source.Close();
    }

    // No memory left for the copy: 52, and nothing is held.
    const uint32_t before = PoolUsed();
    std::vector<void*> held;
    for (size_t size = 1 << 20; size >= 8; size /= 2)
        while (void* block = MemoryMgr::Malloc(g_LEngineDefaultPoolId, size))
            held.push_back(block);
    {
        CSeMemoryVorbisSource starved(owner);
        EXPECT_EQ(starved.Prepare(), SE_InsufficientMemory);
        starved.Close();
    }
    for (void* block : held)
        MemoryMgr::Free(g_LEngineDefaultPoolId, block);
    EXPECT_EQ(PoolUsed(), before);
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 0u);
}

TEST_F(MemoryVorbisSource, MediaCutInsideItsLastPacketEndsAfterTheWholeOnes)
{
    Encode(1, 44100, 6000);
    ASSERT_EQ(media.SeekTableSize(), 0u);
    const size_t dataAt = media.data - media.media.riff.data();
    const uint32_t cutSize = media.dataSize - 3;
    TestSourceOwner cut;
    cut.media = owner.media;
    cut.media.resize(dataAt + cutSize);
    SetU32(cut.media, dataAt - 4, cutSize);
    SetU32(cut.media, FormatAt + 32, std::min(media.U32(32), cutSize));
    CSeMemoryVorbisSource source(cut);
    ASSERT_EQ(source.Prepare(), SE_Success);
    std::vector<SERESULT> statuses;
    const auto out = Drain(source, 1, 1024, &statuses);
    EXPECT_EQ(statuses.back(), SE_NoMoreData);
    EXPECT_LT(out.size(), media.media.totalFrames);
    EXPECT_EQ(out, media.Decode(media.FirstPacket(), 0, cutSize));
    source.Close();
}

TEST_F(MemoryVorbisSource, LoopsJumpBackWithTheirExtraFramesAndEndAfterTheLastPass)
{
    Tools::EngineMediaOptions options;
    options.hasLoop = true;
    options.loopStart = 20000;
    options.loopEnd = 50000;
    Encode(1, 44100, 66150, options);
    owner.loops = 3;
    CSeMemoryVorbisSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    const auto out = Drain(source, 1, 1000);
    const uint32_t total = media.media.totalFrames, loop = 50000 - 20000 + 1;
    ASSERT_EQ(out.size(), total + 2 * loop);
    // Each pass against libvorbis's frames: up to the loop end, the loop again, then to the end.
    const std::vector<int16_t> firstPass(out.begin(), out.begin() + 50001);
    const std::vector<int16_t> secondPass(out.begin() + 50001, out.begin() + 50001 + loop);
    const std::vector<int16_t> lastPass(out.begin() + 50001 + loop, out.end());
    EXPECT_LE(MaxError(firstPass, reference, 0, 1), 2);
    EXPECT_LE(MaxError(secondPass, reference, 20000, 1), 2);
    EXPECT_LE(MaxError(lastPass, reference, 20000, 1), 2);
    source.Close();

    // Stop looping in the middle of the second pass: it plays on to the media's end.
    CSeMemoryVorbisSource broken(owner);
    ASSERT_EQ(broken.Prepare(), SE_Success);
    std::vector<int16_t> played;
    while (played.size() < 60000)
    { // into the second pass
        const auto block =
            Drain(broken, 1, static_cast<SeUInt16>(std::min<size_t>(1000, 60000 - played.size())), nullptr, 1);
        ASSERT_FALSE(block.empty()) << played.size();
        played.insert(played.end(), block.begin(), block.end());
    }
    ASSERT_EQ(broken.EndLooping(), SE_Success);
    const auto rest = Drain(broken, 1, 1000);
    EXPECT_EQ(played.size() + rest.size(), total + loop);
    EXPECT_LE(MaxError(rest, reference, 60000 - loop, 1), 2);
    broken.Close();
}

TEST_F(MemoryVorbisSource, LayoutsOutsideTheDataAreRefused)
{
    Tools::EngineMediaOptions options;
    options.seekSpacing = 2048;
    Encode(1, 48000, 20000, options);
    const uint32_t dataSize = media.dataSize;
    const auto good = owner.media;
    struct Case
    {
        const char* what;
        size_t field; // in the format chunk
        uint32_t value;
        SERESULT result;
    };
    const Case cases[] = {
        {"seek table past the data", 40, dataSize, SE_InvalidFile},
        {"seek table size wrapping", 40, 0xFFFFFFFFu, SE_InvalidFile},
        {"first packet past the data", 44, dataSize + 1, SE_InvalidFile},
        {"first packet inside the setup", 44, media.SeekTableSize() + 2, SE_InvalidFile},
        {"loop end packet past the data", 32, dataSize, SE_InvalidFile},
        {"loop start after the loop end", 28, media.U32(32) + 2, SE_InvalidFile},
        {"no packet size", 48, 0, SE_InvalidFile},
        {"setup memory too small", 52, 64, SE_Fail},
        {"block sizes without a window", 64, 0x0C0C0C0C & 0xFFFF, SE_Fail},
    };
    for (const Case& c : cases)
    {
        TestSourceOwner o;
        o.media = good;
        if (c.field == 48)
            o.media[FormatAt + 48] = o.media[FormatAt + 49] = 0;
        else if (c.field == 64)
            o.media[FormatAt + 64] = o.media[FormatAt + 65] = 13;
        else
            SetU32(o.media, FormatAt + c.field, c.value);
        CSeMemoryVorbisSource source(o);
        EXPECT_EQ(source.Prepare(), c.result) << c.what;
        source.Close();
    }

    // A seek step whose bytes reach past the data.
    TestSourceOwner o;
    o.media = good;
    const size_t dataAt = media.data - media.media.riff.data();
    o.media[dataAt + 2] = o.media[dataAt + 3] = 0xFF;
    CSeMemoryVorbisSource stepped(o);
    EXPECT_EQ(stepped.Prepare(), dataSize < 0xFFFF + media.SeekTableSize() ? SE_InvalidFile : SE_Success);
    stepped.Close();
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 0u);
}

} // namespace MemoryVorbisSourceTestCases
