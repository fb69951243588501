// The browser layer's pieces that need no browser: pipe framing, depth checks, base64, local
// addresses, frame composition and decoding, level names and bridge values.
#include "../Meta/MetaTestSupport.h"

#include "Math/IVector2.h"
#include "UI/BridgeValues.h"
#include "UI/Browser/Base64.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/Browser/FrameClaim.h"
#include "UI/Browser/JsonDepth.h"
#include "UI/Browser/NetErrors.h"
#include "UI/Browser/PipeFrames.h"
#include "UI/LevelSharing.h"
#include "UI/LocalAddress.h"
#include "UI/PageFrame.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

using namespace Orlavane;

TEST(PipeFramesTest, SplitsAtNulBytesWhateverThePiecesAndBreaksPastTheBound)
{
    const std::string stream = std::string("{\"id\":1}") + '\0' + "" + '\0' + "{\"method\":\"x\"}" + '\0' + "{\"par";
    for (std::size_t step : {1u, 3u, 7u, 100u}) {
        PipeFrames frames(64);
        std::vector<std::string> out;
        for (std::size_t at = 0; at < stream.size(); at += step)
            ASSERT_TRUE(frames.Feed(stream.data() + at, std::min(step, stream.size() - at), out));
        EXPECT_EQ(out, (std::vector<std::string>{"{\"id\":1}", "", "{\"method\":\"x\"}"})) << step;
        EXPECT_EQ(frames.Pending(), 5u);
    }
    PipeFrames small(8);
    std::vector<std::string> out;
    EXPECT_FALSE(small.Feed("123456789", 9, out));
    EXPECT_TRUE(small.IsBroken());
    EXPECT_FALSE(small.Feed("\0", 1, out));
    EXPECT_TRUE(out.empty());
}

TEST(JsonDepthTest, CountsBracketsOutsideStringsOnly)
{
    const std::pair<std::string, std::size_t> cases[] = {
        {"1", 0},
        {"[]", 1},
        {"[[{}]]", 3},
        {"{\"a\":\"[[[[\"}", 1},
        {"[\"\\\"[[\"]", 1},
        {"]]]][", 1},
    };
    for (const auto& [text, depth] : cases) {
        EXPECT_TRUE(JsonDepthAtMost(text, depth)) << text;
        if (depth > 0) {
            EXPECT_FALSE(JsonDepthAtMost(text, depth - 1)) << text;
        }
    }
}

TEST(Base64Test, RoundTripsEveryLengthAndRefusesBadText)
{
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
        std::string decoded;
        ASSERT_TRUE(Base64Decode(Base64Encode(bytes), decoded));
        EXPECT_EQ(decoded, bytes);
        bytes += static_cast<char>(i * 37);
    }
    EXPECT_EQ(Base64Encode("Man"), "TWFu");
    EXPECT_EQ(Base64Encode("Ma"), "TWE=");
    std::string out;
    for (const char* bad : {"TWF", "TW!u", "T===", "TWFu\n"})
        EXPECT_FALSE(Base64Decode(bad, out)) << bad;
}

TEST(DevToolsConnectionTest, ReadsTheMajorVersionOfAProduct)
{
    EXPECT_EQ(DevToolsConnection::MajorVersion("HeadlessChrome/156.0.8078.129"), 156);
    EXPECT_EQ(DevToolsConnection::MajorVersion("Chrome/119.1"), 119);
    EXPECT_EQ(DevToolsConnection::MajorVersion("HeadlessChrome"), 0);
    EXPECT_EQ(DevToolsConnection::MajorVersion("X/99999999999"), 0);
}

// A page that asks first in every frame, its answer back before the next, took every frame and
// left the pages updated after it unpainted for good.
TEST(FrameClaimTest, PagesThatAskWhileTheSlotIsHeldTakeTheirTurnsInOrder)
{
    FrameClaim slot(60'000);
    constexpr std::uintptr_t First = 1, Second = 2, Third = 3;
    std::uint64_t held = slot.Take(First);
    ASSERT_NE(held, 0u);
    EXPECT_EQ(slot.Take(Second), 0u);
    EXPECT_EQ(slot.Take(Third), 0u);
    slot.Release(held);
    // The first page asks again before the waiting ones: they come first, in the order they asked.
    EXPECT_EQ(slot.Take(First), 0u);
    EXPECT_EQ(slot.Take(Third), 0u);
    held = slot.Take(Second);
    ASSERT_NE(held, 0u);
    slot.Release(held);
    held = slot.Take(Third);
    ASSERT_NE(held, 0u);
    slot.Release(held);
    EXPECT_NE(slot.Take(First), 0u);
}

TEST(FrameClaimTest, AClosedPageGivesUpItsTurnAndALoneAskerIsNeverHeldBack)
{
    FrameClaim slot(60'000);
    constexpr std::uintptr_t Open = 1, Closed = 2;
    std::uint64_t held = slot.Take(Open);
    EXPECT_EQ(slot.Take(Closed), 0u);
    slot.Release(held);
    slot.Forget(Closed);
    for (int frame = 0; frame < 3; ++frame) {
        held = slot.Take(Open);
        ASSERT_NE(held, 0u) << frame;
        EXPECT_TRUE(slot.IsHeld());
        slot.Release(held);
    }
    EXPECT_FALSE(slot.IsHeld());
}

TEST(NetErrorsTest, TheBrowsersErrorNamesGiveItsNumbersAndOthersTheGeneralFailure)
{
    const std::pair<const char*, int> cases[] = {
        {"net::ERR_CONNECTION_REFUSED", -102},
        {"net::ERR_NAME_NOT_RESOLVED", -105},
        {"net::ERR_EMPTY_RESPONSE", -324},
        {"net::ERR_FAILED", -2},
        {"net::ERR_CONNECTION_REFUSED_AGAIN", -2},
        {"ERR_CONNECTION_REFUSED", -2},
        {"net::ERR_", -2},
        {"", -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetErrorCode(c.first), c.second) << c.first;
}

TEST(LocalAddressTest, PagesOfTheTreeAreLocalAndAddressesWithASchemeAreNot)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Resources/Default/UI/Html/splash.htm",
            "http://lanternfold.invalid/work/Resources/Default/UI/Html/splash.htm"},
        {"Resources/x.htm?a=1?b=2", "http://lanternfold.invalid/work/Resources/x.htm?a=1?b=2"},
        {"./a/../b c.htm", "http://lanternfold.invalid/work/b%20c.htm"},
        {"file:///tmp/p.htm?q", "http://lanternfold.invalid/tmp/p.htm?q"},
        {"http://127.0.0.1:8/x.htm?q", "http://127.0.0.1:8/x.htm?q"},
        {"https://example.org/", "https://example.org/"},
        {"about:blank", "about:blank"},
        {"?only", ""},
    };
    for (const auto& [address, page] : cases)
        EXPECT_EQ(LocalAddress::ForPage(address, "/work"), page) << address;
    EXPECT_FALSE(LocalAddress::IsLocal("http://lanternfold.invalid.evil.org/"));
    EXPECT_FALSE(LocalAddress::IsLocal("https://lanternfold.invalid/"));
}

TEST(LocalAddressTest, FilePathsAreDecodedAndMadeNormal)
{
    const std::pair<std::string, std::string> good[] = {
        {"http://lanternfold.invalid/w/R/a.css?v=2#top", "/w/R/a.css"},
        {"http://lanternfold.invalid/w/b%20c.htm", "/w/b c.htm"},
        {"http://lanternfold.invalid/w/R/%2e%2e/%2e%2e/etc/passwd", "/etc/passwd"},
    };
    for (const auto& [url, path] : good) {
        std::string out;
        ASSERT_TRUE(LocalAddress::ToFilePath(url, out)) << url;
        EXPECT_EQ(out, path);
    }
    for (const char* bad : {"http://other/w/a.css", "http://lanternfold.invalid/a%2", "http://lanternfold.invalid/a%zz",
             "http://lanternfold.invalid/a%00b", "http://lanternfold.invalid"}) {
        std::string out;
        EXPECT_FALSE(LocalAddress::ToFilePath(bad, out)) << bad;
    }
}

namespace {

// A 1×1 PNG whose one pixel is RGBA (10, 20, 31, 128).
const unsigned char OnePixelPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89,
    0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0, 0x12, 0x91, 0x6f, 0x00, 0x00, 0x01, 0xd5,
    0x00, 0xbd, 0x70, 0x2e, 0x6d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string OnePixel(std::size_t size = sizeof OnePixelPng)
{
    return std::string(reinterpret_cast<const char*>(OnePixelPng), size);
}

}

TEST(PageFrameTest, DecodesPngToBgraAndRefusesWhatIsNoFrame)
{
    BgraImage image;
    std::string error;
    ASSERT_TRUE(PageFrame::DecodePng(OnePixel(), image, error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<u8>{31, 20, 10, 128}));
    for (const std::string& bad : {std::string(), std::string("not a png"), OnePixel(30)}) {
        EXPECT_FALSE(PageFrame::DecodePng(bad, image, error));
        EXPECT_FALSE(error.empty());
    }
}

// The main thread takes each new frame once; a frame that cannot be decoded leaves the last good
// one waiting.
TEST(PageFrameTest, TheNewestGoodFrameIsTakenOnce)
{
    PageFrame frame;
    BgraImage image;
    std::string error;
    EXPECT_FALSE(frame.TakeNewest(image));
    ASSERT_TRUE(frame.SetViewPng(OnePixel(), error)) << error;
    EXPECT_FALSE(frame.SetViewPng(OnePixel(30), error));
    ASSERT_TRUE(frame.TakeNewest(image));
    EXPECT_EQ(image.width * image.height, 1u);
    EXPECT_EQ(image.pixels, (std::vector<u8>{31, 20, 10, 128}));
    EXPECT_FALSE(frame.TakeNewest(image));
    EXPECT_EQ(image.pixels, (std::vector<u8>{31, 20, 10, 128}));
}

namespace {

// A w x h RGBA picture whose bytes follow from seed, as PNG, and the BGRA bytes it decodes to.
struct TestFrame {
    std::string png;
    std::vector<u8> bgra;
};

TestFrame MakeFrame(int width, int height, unsigned seed)
{
    std::vector<unsigned char> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 7 + seed);
    TestFrame frame;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
    };
    stbi_write_png_to_func(append, &frame.png, width, height, 4, rgba.data(), width * 4);
    frame.bgra = rgba;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::swap(frame.bgra[i], frame.bgra[i + 2]);
    return frame;
}

}

// The decoding side and the main thread pass stores back and forth: whatever sizes follow one
// another, and whether or not a frame was taken before the next came, the frame taken is the newest
// one whole, never a store's earlier contents.
TEST(PageFrameTest, EachTakenFrameIsTheNewestWholeAcrossSizes)
{
    struct Step {
        int width;
        int height;
        bool take;
    };
    const Step steps[] = {{4, 3, true}, {1, 1, true}, {4, 3, false}, {2, 5, true}, {8, 8, true}, {4, 3, true},
        {8, 8, false}, {1, 1, false}, {3, 3, true}, {3, 3, true}};
    PageFrame frame;
    BgraImage taken;
    std::string error;
    unsigned seed = 1;
    for (const Step& step : steps) {
        const TestFrame sent = MakeFrame(step.width, step.height, seed += 17);
        ASSERT_TRUE(frame.SetViewPng(sent.png, error)) << error;
        if (!step.take)
            continue;
        ASSERT_TRUE(frame.TakeNewest(taken));
        EXPECT_EQ(taken.width, u32(step.width));
        EXPECT_EQ(taken.height, u32(step.height));
        EXPECT_EQ(taken.pixels, sent.bgra) << step.width << " x " << step.height;
        EXPECT_FALSE(frame.TakeNewest(taken));
    }
}

TEST(LevelSharingTest, OnlyPlainLevelFileNamesAreLevels)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Level7.trr", "Level7"},
        {"a_b-c.d.trr", "a_b-c.d"},
        {"../../evil.trr", nullptr},
        {"a/b.trr", nullptr},
        {"ab", nullptr},
        {".trr", nullptr},
        {".hidden.trr", nullptr},
        {"x..y.trr", nullptr},
        {"Level7.TRR", nullptr},
        {"a\\b.trr", nullptr},
    };
    for (const auto& [name, level] : cases) {
        std::string out;
        EXPECT_EQ(LevelSharing::LevelNameOf(name, out), level != nullptr) << name;
        if (level) {
            EXPECT_EQ(out, level);
        }
    }
    std::string out;
    EXPECT_TRUE(LevelSharing::LevelNameOf(std::string(64, 'a') + ".trr", out));
    EXPECT_FALSE(LevelSharing::LevelNameOf(std::string(65, 'a') + ".trr", out));
    EXPECT_EQ(LevelSharing::HostOf("http://127.0.0.1:81/Levels/x.trr"), "127.0.0.1:81");
    EXPECT_EQ(LevelSharing::HostOf("http://user@evil/x"), "");
    EXPECT_EQ(LevelSharing::HostOf("ftp://host/x"), "");
}

TEST(LevelSharingTest, TheRatingAddressEscapesEveryValue)
{
    String address = LevelSharing::RatingAddress(String::FromLiteral("host:8"), String::FromLiteral("My Level"),
        String::FromLiteral("a b&c"), 4, String::FromLiteral(std::string(600, 'x').c_str()));
    std::string text(address.Range().View());
    EXPECT_EQ(text.rfind("http://host:8/rate_level.php?name=My%20Level&author=a%20b%26c&rating=4&comment=", 0), 0u)
        << text;
    EXPECT_EQ(text.size(),
        std::string("http://host:8/rate_level.php?name=My%20Level&author=a%20b%26c&rating=4&comment=").size() + 600);
}

class BridgeValuesTest : public MetaTest {};

TEST_F(BridgeValuesTest, PageValuesBecomeEngineValuesOrAreRefused)
{
    BridgeObjects objects;
    objects.values[3].Set(IVector2(1, 2));
    const std::pair<const char*, const char*> cases[] = {
        {"1", "int"},
        {"2.5", "double"},
        {"\"a\"", "String"},
        {"true", "bool"},
        {"null", "int"},
        {"3000000000", "double"},
        {"-2147483648", "int"},
        {"{\"d\":\"NaN\"}", "double"},
        {"[1,[2]]", "Array<Variant>"},
        {"{\"o\":3}", "IVector2"},
    };
    for (const auto& [json, type] : cases) {
        Variant value;
        std::string error;
        ASSERT_TRUE(BridgeValues::ToVariant(nlohmann::json::parse(json), objects, value, error)) << json << error;
        EXPECT_EQ(std::string(value.GetType()->Name().Range().View()), type) << json;
    }
    for (const char* refused : {"{\"u\":\"object\"}", "{\"o\":4}", "{\"a\":1}", "{\"d\":\"zero\"}"}) {
        Variant value;
        std::string error;
        EXPECT_FALSE(BridgeValues::ToVariant(nlohmann::json::parse(refused), objects, value, error)) << refused;
        EXPECT_FALSE(error.empty());
    }
    std::string deep = std::string(33, '[') + std::string(33, ']');
    Variant value;
    std::string error;
    EXPECT_FALSE(BridgeValues::ToVariant(nlohmann::json::parse(deep), objects, value, error));
}

TEST_F(BridgeValuesTest, EngineValuesGoToThePageInTheirBridgeForm)
{
    BridgeObjects objects;
    u32 big = 3000000000u;
    i32 small = -5;
    float half = 0.5f;
    String text = String::FromLiteral("t");
    IVector2 vector(7, 8);
    EXPECT_EQ(BridgeValues::FromReference(RefVariant::Of(big), objects), nlohmann::json(3000000000.0));
    EXPECT_EQ(BridgeValues::FromReference(RefVariant::Of(small), objects), nlohmann::json(-5));
    EXPECT_EQ(BridgeValues::FromReference(RefVariant::Of(half), objects), nlohmann::json(0.5));
    EXPECT_EQ(BridgeValues::FromReference(RefVariant::Of(text), objects), nlohmann::json("t"));
    nlohmann::json object = BridgeValues::FromReference(RefVariant::Of(vector), objects);
    ASSERT_TRUE(object.contains("o"));
    EXPECT_EQ(object["o"]["p"], (nlohmann::json{{"x", 7}, {"y", 8}}));
    int id = object["o"]["id"].get<int>();
    ASSERT_EQ(objects.values.count(id), 1u);
    EXPECT_EQ(objects.values[id].Get<IVector2>()->y, 8);
}
