// Setups and packets the decoder must refuse: block sizes without a window, codebooks past the
// library, floors with repeated or too many points, reserved bits, an arena too small, modes past
// the count, packets over the maximum; and garbage packets that end early without harm.
#include "VorbisTestSupport.h"

#include "LowerEngine/Vorbis/SeVorbisBitReader.h"
#include "LowerEngine/Vorbis/SeVorbisCodebookLibrary.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"
#include "VorbisPacking.h"

using namespace SE;
using SE::Tools::BitWriter;

namespace
{
class VorbisSetupTest : public LowerEnginePoolTest
{
};

// The library's first vector book (a residue needs one for its classes).
uint32_t VectorBook()
{
    std::vector<uint8_t> memory(1 << 20);
    for (uint32_t i = 0; i < SeVorbisLibraryCount(); ++i)
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        SeVorbisLibraryEntry(i, data, size);
        SeVorbisArena arena(memory.data(), static_cast<SeUInt32>(memory.size()));
        SeVorbisBitReader reader(data, size);
        SeVorbisCodebook book;
        if (UnpackVorbisCodebook(reader, arena, book) && book.vectors && book.dimensions > 0)
            return i;
    }
    return 0;
}

// A smallest setup: one codebook, a floor without points, an empty residue, one mapping, one mode.
// The hooks change one field.
struct SetupBits
{
    uint32_t codebookIndex = VectorBook();
    uint32_t floorPartitions = 0;
    uint32_t classDimensions = 1;
    std::vector<uint32_t> xValues;
    uint32_t mappingReserved = 0;
    uint32_t modes = 1;

    std::vector<uint8_t> Write() const
    {
        BitWriter w;
        w.Write(0, 8);
        w.Write(codebookIndex, 10);
        w.Write(0, 6); // one floor
        w.Write(floorPartitions, 5);
        for (uint32_t p = 0; p < floorPartitions; ++p)
            w.Write(0, 4); // every partition of class 0
        if (floorPartitions)
        {
            w.Write(classDimensions - 1, 3);
            w.Write(0, 2);
            w.Write(0, 8); // no subclass book
        }
        w.Write(0, 2);
        w.Write(8, 4); // range bits
        for (uint32_t x : xValues)
            w.Write(x, 8);
        w.Write(0, 6); // one residue
        w.Write(1, 2);
        w.Write(0, 24);
        w.Write(0, 24);
        w.Write(0, 24);
        w.Write(0, 6);
        w.Write(0, 8);
        w.Write(0, 3);
        w.Write(0, 1);
        w.Write(0, 6); // one mapping
        w.Write(0, 1);
        w.Write(0, 1);
        w.Write(mappingReserved, 2);
        w.Write(0, 8);
        w.Write(0, 8);
        w.Write(0, 8);
        w.Write(modes - 1, 6);
        for (uint32_t m = 0; m < modes; ++m)
        {
            w.Write(m, 1);
            w.Write(0, 8);
        }
        return w.Bytes();
    }
};

int Unpack(const std::vector<uint8_t>& packet, SeVorbisSetup& setup, std::vector<uint8_t>& memory,
    SeUInt32 arenaSize = 1 << 20)
{
    memory.assign(arenaSize + 16, 0);
    SeVorbisArena arena(memory.data(), arenaSize);
    if (UnpackVorbisInfo(setup, 8, 11) != 0)
        return -999;
    return UnpackVorbisSetup(setup, 1, packet.data(), static_cast<SeUInt32>(packet.size()), arena);
}
} // namespace

TEST_F(VorbisSetupTest, BlockSizesWithoutAWindowAreRefused)
{
    struct Case
    {
        SeUInt32 shortLog2, longLog2;
        int result;
    };
    for (const Case& c : {Case{8, 11, 0}, Case{8, 12, 0}, Case{8, 8, 0}, Case{7, 11, SE_VORBIS_BAD_HEADER},
             Case{8, 13, SE_VORBIS_BAD_HEADER}, Case{11, 8, SE_VORBIS_BAD_HEADER}, Case{6, 6, SE_VORBIS_BAD_HEADER}})
    {
        SeVorbisSetup setup;
        EXPECT_EQ(UnpackVorbisInfo(setup, c.shortLog2, c.longLog2), c.result) << c.shortLog2 << " " << c.longLog2;
    }
}

TEST_F(VorbisSetupTest, MalformedSetupsFail)
{
    std::vector<uint8_t> memory;
    SeVorbisSetup setup;
    ASSERT_EQ(Unpack(SetupBits{}.Write(), setup, memory), 0);

    struct Case
    {
        const char* name;
        SetupBits bits;
    };
    std::vector<Case> cases;
    cases.push_back({"library index past the library", SetupBits{}});
    cases.back().bits.codebookIndex = 1023;
    cases.push_back({"repeated floor point", SetupBits{}});
    cases.back().bits.floorPartitions = 1;
    cases.back().bits.classDimensions = 2;
    cases.back().bits.xValues = {40, 40};
    cases.push_back({"floor point on an end", SetupBits{}});
    cases.back().bits.floorPartitions = 1;
    cases.back().bits.xValues = {0};
    cases.push_back({"more than 65 floor points", SetupBits{}});
    cases.back().bits.floorPartitions = 31;
    cases.back().bits.classDimensions = 3;
    for (uint32_t i = 0; i < 93; ++i)
        cases.back().bits.xValues.push_back(i + 1);
    cases.push_back({"mapping reserved bits", SetupBits{}});
    cases.back().bits.mappingReserved = 2;
    for (const Case& c : cases)
    {
        SeVorbisSetup s;
        EXPECT_EQ(Unpack(c.bits.Write(), s, memory), SE_VORBIS_BAD_SETUP) << c.name;
    }
    // Cut short anywhere: refused, never read past.
    const std::vector<uint8_t> whole = SetupBits{}.Write();
    for (size_t size = 0; size + 1 < whole.size(); ++size)
    {
        SeVorbisSetup s;
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_EQ(Unpack(cut, s, memory), SE_VORBIS_BAD_SETUP) << size;
    }
}

TEST_F(VorbisSetupTest, EveryArenaTooSmallFailsAndTheMeasuredSizeFits)
{
    const std::vector<uint8_t> packet = SetupBits{}.Write();
    std::vector<uint8_t> memory(1 << 20);
    SeVorbisSetup setup;
    SeVorbisArena measure(memory.data(), 1 << 20);
    ASSERT_EQ(UnpackVorbisInfo(setup, 8, 11), 0);
    ASSERT_EQ(UnpackVorbisSetup(setup, 1, packet.data(), static_cast<SeUInt32>(packet.size()), measure), 0);
    const SeUInt32 needed = measure.Used();
    for (SeUInt32 size : {0u, 4u, needed / 2, needed - 4})
    {
        SeVorbisSetup s;
        EXPECT_EQ(Unpack(packet, s, memory, size), SE_VORBIS_BAD_SETUP) << size;
    }
    SeVorbisSetup fits;
    EXPECT_EQ(Unpack(packet, fits, memory, needed), 0);
}

TEST_F(VorbisSetupTest, PacketsPastTheModesOrTheMaximumFailAndGarbageEndsQuietly)
{
    std::vector<uint8_t> memory;
    SeVorbisSetup setup;
    ASSERT_EQ(Unpack(SetupBits{}.Write(), setup, memory), 0);
    SeVorbisDecoder decoder;
    ASSERT_EQ(decoder.Init(&setup, 1), 0);
    std::vector<int16_t> out(4096);

    // Mode 1 of a setup with one mode.
    const uint8_t modeOne[] = {1, 0, 0x01};
    decoder.Reset(0, 0);
    EXPECT_EQ(decoder.DecodeFrames(16, modeOne, sizeof(modeOne), true, 100, out.data()).status, SE_Fail);
    // A packet larger than the maximum.
    const uint8_t large[] = {20, 0, 0};
    decoder.Reset(0, 0);
    EXPECT_EQ(decoder.DecodeFrames(16, large, sizeof(large), true, 100, out.data()).status, SE_Fail);
    // Garbage packets of mode 0: whatever their bits, decoding ends each packet and goes on.
    std::mt19937 random(9);
    std::vector<uint8_t> data;
    for (int p = 0; p < 50; ++p)
    {
        const uint8_t size = static_cast<uint8_t>(1 + random() % 12);
        data.push_back(size);
        data.push_back(0);
        for (uint8_t i = 0; i < size; ++i)
            data.push_back(static_cast<uint8_t>(random() & (i == 0 ? 0xFE : 0xFF)));
    }
    decoder.Reset(0, 0);
    SeUInt32 at = 0, frames = 0;
    for (int guard = 0; guard < 100; ++guard)
    {
        const SeVorbisDecodeResult r =
            decoder.DecodeFrames(16, data.data() + at, static_cast<SeUInt32>(data.size()) - at, true, 1000, out.data());
        ASSERT_NE(r.status, SE_Fail);
        at += r.bytesConsumed;
        frames += r.framesWritten;
        if (r.status != SE_DataReady)
            break;
    }
    EXPECT_EQ(at, data.size());
    EXPECT_EQ(frames, 49u * 128u); // short blocks of 256: 128 frames each after the first
}

TEST_F(VorbisSetupTest, EndTrimLargerThanTheLastPacketReturnsNothingOfIt)
{
    std::vector<uint8_t> memory;
    SeVorbisSetup setup;
    ASSERT_EQ(Unpack(SetupBits{}.Write(), setup, memory), 0);
    SeVorbisDecoder decoder;
    ASSERT_EQ(decoder.Init(&setup, 1), 0);
    const uint8_t packets[] = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    std::vector<int16_t> out(1024);
    decoder.Reset(0, 500);
    const SeVorbisDecodeResult r = decoder.DecodeFrames(16, packets, sizeof(packets), true, 1000, out.data());
    EXPECT_EQ(r.status, SE_NoMoreData);
    EXPECT_EQ(r.framesWritten, 128u); // the second packet's 128; the last one trimmed away
}

TEST_F(VorbisSetupTest, DataCutInsideAPacketStopsBeforeItAndReadsNothingPast)
{
    std::vector<uint8_t> memory;
    SeVorbisSetup setup;
    ASSERT_EQ(Unpack(SetupBits{}.Write(), setup, memory), 0);
    SeVorbisDecoder decoder;
    ASSERT_EQ(decoder.Init(&setup, 1), 0);
    // Three packets of one byte, the last one of four: short blocks of 128 frames after the first.
    const std::vector<uint8_t> packets = {1, 0, 0, 1, 0, 0, 4, 0, 0, 0, 0, 0};
    struct Case
    {
        const char* what;
        SeUInt32 bytes;
        SeUInt32 consumed;
        SeUInt32 frames;
        SERESULT status;
    };
    const Case cases[] = {
        {"whole", 12, 12, 256, SE_NoMoreData},
        {"the last packet's body cut", 10, 6, 128, SE_DataReady},
        {"only the last packet's size", 8, 6, 128, SE_DataReady},
        {"half of a size", 4, 3, 0, SE_NoDataReady},
        {"one byte", 1, 0, 0, SE_NoDataReady},
    };
    std::vector<int16_t> out(1024);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The bytes given end the data: anything past them is poison.
        std::vector<uint8_t> cut(packets.begin(), packets.begin() + c.bytes);
        cut.resize(cut.size() + 64, 0xFF);
        decoder.Reset(0, 0);
        const SeVorbisDecodeResult r = decoder.DecodeFrames(16, cut.data(), c.bytes, true, 1000, out.data());
        EXPECT_EQ(r.bytesConsumed, c.consumed);
        EXPECT_EQ(r.framesWritten, c.frames);
        EXPECT_EQ(r.status, c.status);
        // Asked again where it stopped: nothing more, and no packet is read from the cut.
        const SeVorbisDecodeResult again =
            decoder.DecodeFrames(16, cut.data() + r.bytesConsumed, c.bytes - r.bytesConsumed, true, 1000, out.data());
        EXPECT_EQ(again.bytesConsumed, 0u);
        EXPECT_EQ(again.framesWritten, 0u);
        EXPECT_NE(again.status, SE_Fail);
    }
}

TEST_F(VorbisSetupTest, SetupsSharingACacheBucketAreFoundAndFreedOneByOne)
{
    const std::vector<uint8_t> packet = SetupBits{}.Write();
    const SeUInt32 size = static_cast<SeUInt32>(packet.size());
    // Identifiers 31 apart share a bucket.
    const SeUInt32 ids[] = {5, 36, 67};
    const SeVorbisSetup* setups[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        setups[i] = SeVorbisSetupCache::GetOrCreate(SeVorbisSetupKey{ids[i], 1, 8, 11, 1 << 16}, packet.data(), size);
        ASSERT_NE(setups[i], nullptr) << ids[i];
    }
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 3u);
    const SeUInt32 poolWithThree = PoolUsed();

    // The middle one of the bucket goes; the others are still found as they are.
    SeVorbisSetupCache::Release(setups[1]);
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 2u);
    EXPECT_LT(PoolUsed(), poolWithThree);
    for (int i : {0, 2})
    {
        EXPECT_EQ(SeVorbisSetupCache::GetOrCreate(SeVorbisSetupKey{ids[i], 1, 8, 11, 1 << 16}, packet.data(), size),
            setups[i]);
        EXPECT_EQ(SeVorbisSetupCache::References(setups[i]), 2u);
    }
    // A packet that does not unpack leaves no entry behind.
    const std::vector<uint8_t> bad = {0xFF};
    EXPECT_EQ(SeVorbisSetupCache::GetOrCreate(SeVorbisSetupKey{98, 1, 8, 11, 1 << 16}, bad.data(), 1), nullptr);
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 2u);

    for (int i : {0, 2})
    {
        SeVorbisSetupCache::Release(setups[i]);
        EXPECT_EQ(SeVorbisSetupCache::References(setups[i]), 1u);
    }
    SeVorbisSetupCache::Release(setups[2]);
    SeVorbisSetupCache::Release(setups[0]);
    EXPECT_EQ(SeVorbisSetupCache::EntryCount(), 0u);
}
