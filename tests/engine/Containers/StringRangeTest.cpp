#include "Containers/Array.h"
#include "Containers/Range.h"

#include "ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orlavane;

TEST(StringRange, EmptyRangesHaveLastBeforeFirst)
{
    StringRange empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.last + 1, empty.first);
    EXPECT_TRUE(StringRange("").Empty());
    EXPECT_TRUE(StringRange(std::string_view()).Empty());
    EXPECT_EQ(StringRange("abc").Size(), 3u);
}

TEST(StringRange, PopFrontOnEmptyReports)
{
    TestSupport::ErrorCapture errors;
    StringRange r("a");
    r.PopFront();
    EXPECT_TRUE(r.Empty());
    r.PopFront();
    EXPECT_TRUE(r.Empty());
    EXPECT_TRUE(errors.Contains("Attempted to pop front on empty range!"));
}

TEST(StringRange, Find)
{
    struct Case {
        const char* text;
        const char* pattern;
        int at; // -1: not found
    };
    const Case cases[] = {
        {"hello world", "world", 6},
        {"hello world", "hello world", 0},
        {"hello world", "xyz", -1},
        {"hello world", "worlds", -1},
        {"aab", "ab", 1},
        {"abababc", "abc", 4},
        {"abc", "", -1},
        {"", "a", -1},
    };
    for (const Case& c : cases) {
        StringRange text(c.text);
        StringRange found = StringRange::Find(text, StringRange(c.pattern));
        if (c.at < 0) {
            EXPECT_TRUE(found.Empty()) << c.text << " / " << c.pattern;
        } else {
            EXPECT_EQ(found.first, text.first + c.at) << c.text << " / " << c.pattern;
            EXPECT_EQ(found.Size(), std::string(c.pattern).size());
        }
    }
}

TEST(StringRange, PrefixSuffixAndEquality)
{
    EXPECT_TRUE(StringRange::StartsWith("Resources/Default", "Resources"));
    EXPECT_FALSE(StringRange::StartsWith("Res", "Resources"));
    EXPECT_FALSE(StringRange::StartsWith("resources", "Resources"));
    EXPECT_TRUE(StringRange::StartsWithNoCase("resources/x", "RESOURCES"));
    EXPECT_FALSE(StringRange::StartsWithNoCase("res", "RESOURCES"));
    EXPECT_TRUE(StringRange::StartsWith("abc", ""));
    EXPECT_TRUE(StringRange::EndsWith("level.trr", ".trr"));
    EXPECT_FALSE(StringRange::EndsWith("trr", ".trr"));
    EXPECT_FALSE(StringRange::EndsWith("level.trs", ".trr"));
    EXPECT_TRUE(StringRange::Equals("abc", "abc"));
    EXPECT_FALSE(StringRange::Equals("abc", "abcd"));
    EXPECT_TRUE(StringRange::Equals("", StringRange()));
}

TEST(StringRange, SplitAtQuestions)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"plain", {"plain"}},
        {"a?bc?d", {"a", "bc", "d"}},
        {"a?", {"a", ""}},
        {"?a", {"", "a"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        StringRange text(c.text);
        Array<StringRange> pieces = SplitAtQuestions(text);
        ASSERT_EQ(pieces.Size(), c.pieces.size()) << c.text;
        for (std::size_t i = 0; i < pieces.Size(); ++i) {
            EXPECT_EQ(std::string(pieces[i].View()), c.pieces[i]) << c.text;
            if (!pieces[i].Empty()) {
                EXPECT_TRUE(pieces[i].first >= text.first && pieces[i].last <= text.last);
            }
        }
    }
}
