#include "Platform/SeTextConv.h"

#include <gtest/gtest.h>

#include <string>

using namespace SE;

TEST(SeTextConv, RoundTripsThroughUtf16)
{
    const char* texts[] = {"", "English(US)", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80 smile"};
    const std::u16string expected[] = {u"", u"English(US)", u"caf\u00E9", u"\u20AC 5", u"\U0001F600 smile"};
    for (size_t i = 0; i < std::size(texts); ++i)
    {
        SeWChar wide[64];
        size_t units = Utf8ToUtf16(texts[i], wide, 64);
        EXPECT_EQ(std::u16string(wide), expected[i]);
        EXPECT_EQ(units, expected[i].size());
        EXPECT_EQ(WideLength(wide), units);
        char narrow[64];
        Utf16ToUtf8(wide, narrow, 64);
        EXPECT_STREQ(narrow, texts[i]);
    }
}

TEST(SeTextConv, CutsAtWholeCharactersAndReplacesMalformedInput)
{
    SeWChar wide[4];
    EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9F\x98\x80", wide, 4), 2u); // the surrogate pair does not fit
    EXPECT_EQ(std::u16string(wide), u"ab");

    char narrow[4];
    EXPECT_EQ(Utf16ToUtf8(u"a\u20AC", narrow, 4), 1u); // three bytes of the euro sign do not fit
    EXPECT_STREQ(narrow, "a");

    SeWChar replaced[16];
    Utf8ToUtf16("a\xFF"
                "b\xC3",
        replaced, 16);
    EXPECT_EQ(std::u16string(replaced), u"a\uFFFDb\uFFFD");
    const SeWChar lone[] = {u'x', 0xD800, u'y', 0};
    char fixed[16];
    Utf16ToUtf8(lone, fixed, 16);
    EXPECT_STREQ(fixed, "x\xEF\xBF\xBDy");
}
