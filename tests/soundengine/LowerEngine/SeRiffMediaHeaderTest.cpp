// The media header parser over WAVs written by the bank writer and over hand-cut hostile headers,
// the format check, and the marker table.
#include "LowerEngineTestSupport.h"

#include "ByteWriter.h"
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "TestSupport.h"
#include "WavWriter.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace SE;
using SE::Tools::ByteWriter;

namespace
{
struct Parsed
{
    SERESULT result = SE_Fail;
    SeMediaChunk format, seek;
    SeUInt32 loopStart = 99, loopEnd = 99, dataSize = 0, dataOffset = 0;
};

Parsed Parse(const std::vector<uint8_t>& media, CSeMarkerTable* markers)
{
    Parsed p;
    p.result = ParseRiffMediaHeader(media.data(), static_cast<SeUInt32>(media.size()), p.format, markers, p.loopStart,
        p.loopEnd, p.dataSize, p.dataOffset, &p.seek);
    return p;
}

Tools::WavDescription Stereo16()
{
    Tools::WavDescription d;
    d.data.assign(4 * 100, 0);
    return d;
}

// A header cut by hand: "RIFF", size, "WAVE", then the given chunks as they stand.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks)
{
    ByteWriter body;
    body.Text("WAVE");
    for (const auto& chunk : chunks)
        body.Bytes(chunk);
    ByteWriter out;
    out.Text("RIFF").U32(static_cast<uint32_t>(body.Size())).Bytes(body.Get());
    return out.Take();
}

std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body, uint32_t declaredSize = UINT32_MAX)
{
    ByteWriter out;
    out.Text(std::string_view(id, 4))
        .U32(declaredSize == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declaredSize)
        .Bytes(body);
    return out.Take();
}

std::vector<uint8_t> FormatBody()
{
    ByteWriter out;
    out.U16(0xFFFE).U16(2).U32(48000).U32(192000).U16(4).U16(16).U16(22).U16(16).U32(3);
    out.Bytes(std::vector<uint8_t>(16, 0));
    return out.Take();
}

class MediaHeaderTest : public LowerEnginePoolTest
{
};
} // namespace

TEST_F(MediaHeaderTest, WrittenWavParsesWithMarkersLabelsLoopAndSeekTable)
{
    Tools::WavDescription d = Stereo16();
    d.markers = {{7, 10, "intro"}, {9, 50, ""}, {12, 80, "odd"}};
    d.hasLoop = true;
    d.loopStart = 20;
    d.loopEnd = 79;
    d.seekTable = {1, 2, 3, 4};
    const std::vector<uint8_t> media = Tools::WriteWav(d);

    CSeMarkerTable markers;
    const Parsed p = Parse(media, &markers);
    ASSERT_EQ(p.result, SE_Success);
    EXPECT_EQ(ValidateFormat(p.format), SE_Success);
    const SeMediaFormat format = ReadMediaFormat(p.format);
    EXPECT_EQ(format.formatTag, SE_FORMAT_TAG_PCM);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.channelMask, 3u);
    EXPECT_EQ(p.loopStart, 20u);
    EXPECT_EQ(p.loopEnd, 79u);
    EXPECT_EQ(p.dataSize, 400u);
    EXPECT_EQ(p.dataOffset + p.dataSize, media.size()); // in-memory PCM ends with its data
    ASSERT_EQ(p.seek.size, 4u);
    EXPECT_EQ(p.seek.data[3], 4);
    ASSERT_EQ(markers.Count(), 3u);
    EXPECT_EQ(markers[0].cueId, 7u);
    EXPECT_EQ(markers[0].position, 10u);
    EXPECT_STREQ(markers[0].label, "intro");
    EXPECT_EQ(markers[1].label, nullptr);
    EXPECT_STREQ(markers[2].label, "odd");
    EXPECT_EQ(markers.FindNearest(30)->cueId, 7u); // 20 from both 10 and 50: the earlier wins
    EXPECT_EQ(markers.FindNearest(66)->cueId, 12u);
}

TEST_F(MediaHeaderTest, WrittenWavsPassSox)
{
    TestSupport::TempDir dir;
    struct Case
    {
        uint16_t channels, bits;
        uint32_t mask;
    };
    for (const Case& c : {Case{1, 16, 4}, Case{2, 16, 3}, Case{6, 16, 63}, Case{2, 32, 3}})
    {
        Tools::WavDescription d;
        d.channels = c.channels;
        d.bitsPerSample = c.bits;
        d.channelMask = c.mask;
        d.data.assign(c.channels * c.bits / 8 * 480, 0);
        d.markers = {{1, 5, "a"}};
        d.hasLoop = true;
        d.loopEnd = 479;
        const auto path = dir / "sox.wav";
        const std::vector<uint8_t> media = Tools::WriteWav(d);
        TestSupport::WriteWholeFile(path, std::string(media.begin(), media.end()));
        const std::string command = "sox --i -s '" + path.string() + "' > '" + (dir / "samples.txt").string() + "' 2> '"
            + (dir / "sox.log").string() + "'";
        // (sox warns that float chunks lack a part it expects of old float WAVs, and reads them.)
        ASSERT_EQ(std::system(command.c_str()), 0) << TestSupport::ReadWholeFile(dir / "sox.log");
        const std::string samples = TestSupport::ReadWholeFile(dir / "samples.txt");
        EXPECT_EQ(std::strtoul(samples.c_str(), nullptr, 10), 480u) << c.channels << ": " << samples;
    }
}

TEST_F(MediaHeaderTest, ChunkOrderAndPaddingRules)
{
    const auto fmt = Chunk("fmt ", FormatBody());
    const auto data = Chunk("data", {0, 0, 0, 0});
    ByteWriter cue;
    cue.U32(1).U32(3).U32(0).Text("data").U32(0).U32(0).U32(0);
    CSeMarkerTable markers;
    // "cue " before "fmt " is malformed; "labl" before "cue " is ignored.
    EXPECT_EQ(Parse(Riff({Chunk("cue ", cue.Get()), fmt, data}), &markers).result, SE_InvalidFile);
    ByteWriter label;
    label.U32(3).Text("x");
    const Parsed early = Parse(Riff({fmt, Chunk("labl", label.Get()), Chunk("cue ", cue.Get()), data}), &markers);
    ASSERT_EQ(early.result, SE_Success);
    ASSERT_EQ(markers.Count(), 1u);
    EXPECT_EQ(markers[0].label, nullptr);
    // A label without a terminator is copied with one.
    const Parsed late = Parse(
        Riff({fmt, Chunk("cue ", cue.Get()), Chunk("LIST", {'a', 'd', 't', 'l'}), Chunk("labl", label.Get()), data}),
        &markers);
    ASSERT_EQ(late.result, SE_Success);
    EXPECT_STREQ(markers[0].label, "x");

    // An odd chunk followed by a non-zero byte goes on right after the chunk data.
    // (Chunk writes no pad: the "f" of "fmt " follows the three bytes.)
    EXPECT_EQ(Parse(Riff({Chunk("junk", {1, 2, 3}), fmt, data}), nullptr).result, SE_Success);

    // A data chunk running past the bytes given (a first stream buffer) still parses.
    const Parsed partial = Parse(Riff({fmt, Chunk("data", {0, 0}, 1 << 20)}), nullptr);
    EXPECT_EQ(partial.result, SE_Success);
    EXPECT_EQ(partial.dataSize, 1u << 20);
    // A sampler chunk without loops leaves the loop at 0.
    ByteWriter noLoop;
    noLoop.Bytes(std::vector<uint8_t>(36, 0));
    const Parsed plain = Parse(Riff({fmt, Chunk("smpl", noLoop.Get()), data}), nullptr);
    EXPECT_EQ(plain.result, SE_Success);
    EXPECT_EQ(plain.loopStart, 0u);
    EXPECT_EQ(plain.loopEnd, 0u);
}

TEST_F(MediaHeaderTest, HostileHeadersAreRefusedWithoutReadingPastAChunk)
{
    const auto fmt = Chunk("fmt ", FormatBody());
    const auto data = Chunk("data", {0, 0, 0, 0});
    ByteWriter manyCues;
    manyCues.U32(1000).Bytes(std::vector<uint8_t>(24, 0));
    ByteWriter loopPastChunk;
    loopPastChunk.Bytes(std::vector<uint8_t>(28, 0))
        .U32(1)
        .U32(0)
        .Bytes(std::vector<uint8_t>(12, 0)); // record cut short
    ByteWriter hugeSamplerData;
    hugeSamplerData.Bytes(std::vector<uint8_t>(28, 0)).U32(1).U32(0xFFFFFFF0u).Bytes(std::vector<uint8_t>(24, 0));
    ByteWriter cue;
    cue.U32(1).Bytes(std::vector<uint8_t>(24, 0));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> media;
        SERESULT result;
    };
    const Case cases[] = {
        {"too short", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}, SE_InvalidFile},
        {"not RIFF",
            []
            {
                auto m = Riff({});
                m[0] = 'X';
                return m;
            }(),
            SE_InvalidFile},
        {"other form",
            []
            {
                auto m = Riff({});
                m[8] = 'A';
                return m;
            }(),
            SE_InvalidFile},
        {"no data", Riff({fmt}), SE_InvalidFile},
        {"data before fmt", Riff({data, fmt}), SE_InvalidFile},
        {"chunk past the end", Riff({fmt, Chunk("junk", {1, 2}, 64), data}), SE_InvalidFile},
        {"cue count beyond its chunk", Riff({fmt, Chunk("cue ", manyCues.Get()), data}), SE_InvalidFile},
        {"labl under 4 bytes", Riff({fmt, Chunk("cue ", cue.Get()), Chunk("labl", {1, 0}), data}), SE_InvalidFile},
        {"smpl record past its chunk", Riff({fmt, Chunk("smpl", loopPastChunk.Get()), data}), SE_InvalidFile},
        {"smpl sampler data past its chunk", Riff({fmt, Chunk("smpl", hugeSamplerData.Get()), data}), SE_InvalidFile},
        {"smpl without a loop count", Riff({fmt, Chunk("smpl", {0, 0, 0, 0}), data}), SE_InvalidFile},
        {"LIST without its type", Riff({fmt, Chunk("LIST", {'a', 'd'}), data}), SE_InvalidFile},
        {"odd chunk at the end", Riff({fmt, Chunk("junk", {1})}), SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        // Exact copies: a read past the end shows under the sanitizers.
        std::vector<uint8_t> copy(c.media);
        CSeMarkerTable markers;
        EXPECT_EQ(Parse(copy, &markers).result, c.result) << c.name;
        EXPECT_EQ(markers.Count(), 0u) << c.name;
    }
    SeMediaChunk format;
    SeUInt32 a, b, size, offset;
    EXPECT_EQ(ParseRiffMediaHeader(nullptr, 10, format, nullptr, a, b, size, offset, nullptr), SE_InvalidParameter);
    const std::vector<uint8_t> media = Riff({fmt, data});
    EXPECT_EQ(ParseRiffMediaHeader(media.data(), 0, format, nullptr, a, b, size, offset, nullptr), SE_InvalidParameter);
}

TEST(ValidateFormat, RefusesWhatNoSourceCanPlay)
{
    struct Case
    {
        const char* name;
        uint16_t tag, channels, blockAlign, bits;
        uint32_t mask, rate, size;
        SERESULT result;
    };
    const Case cases[] = {
        {"pcm 16", 0xFFFE, 2, 4, 16, 3, 48000, 40, SE_Success},
        {"pcm float", 0xFFFE, 1, 4, 32, 4, 44100, 40, SE_Success},
        {"adpcm 5.1", 2, 6, 216, 4, 63, 48000, 24, SE_Success},
        {"vorbis", 0xFFFF, 2, 4, 16, 3, 48000, 66, SE_Success},
        {"short chunk", 0xFFFE, 2, 4, 16, 3, 48000, 20, SE_InvalidFile},
        {"no channels", 0xFFFE, 0, 4, 16, 0, 48000, 40, SE_InvalidFile},
        {"seven channels", 0xFFFE, 7, 14, 16, 127, 48000, 40, SE_InvalidFile},
        {"mask of another count", 0xFFFE, 2, 4, 16, 7, 48000, 40, SE_InvalidFile},
        {"block align 0", 0xFFFE, 2, 0, 16, 3, 48000, 40, SE_InvalidFile},
        {"block align wrong", 0xFFFE, 2, 6, 16, 3, 48000, 40, SE_InvalidFile},
        {"pcm 24-bit", 0xFFFE, 2, 6, 24, 3, 48000, 40, SE_InvalidFile},
        {"pcm 8-bit", 0xFFFE, 1, 1, 8, 4, 48000, 40, SE_InvalidFile},
        {"adpcm align", 2, 2, 36, 4, 3, 48000, 24, SE_InvalidFile},
        {"vorbis short", 0xFFFF, 2, 4, 16, 3, 48000, 64, SE_InvalidFile},
        {"rate 0", 0xFFFE, 2, 4, 16, 3, 0, 40, SE_InvalidFile},
        {"rate above 384000", 0xFFFE, 2, 4, 16, 3, 384001, 40, SE_InvalidFile},
        {"unknown tag", 1, 2, 4, 16, 3, 48000, 40, SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        ByteWriter out;
        out.U16(c.tag).U16(c.channels).U32(c.rate).U32(0).U16(c.blockAlign).U16(c.bits).U16(0).U16(0).U32(c.mask);
        out.Bytes(std::vector<uint8_t>(64, 0));
        std::vector<uint8_t> bytes = out.Take();
        bytes.resize(c.size);
        EXPECT_EQ(ValidateFormat(SeMediaChunk{c.size, bytes.data()}), c.result) << c.name;
    }
}
