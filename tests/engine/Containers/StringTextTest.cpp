#include "Containers/String.h"
#include "Containers/StringBuilder.h"
#include "Containers/StringText.h"

#include "ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

TEST(StringText, Reading)
{
    struct Case {
        std::string cursor;
        std::string value;
        std::string rest;
    };
    const Case cases[] = {
        {"", "", ""},
        {"\"abc\" tail", "abc", " tail"},
        {"'x y',next", "x y", ",next"},
        {"\"abc", "abc", ""},
        {"abc def", "abc def", ""},
        {"'say \"hi\"'", "say \"hi\"", ""},
        {"\"\"", "", ""},
        {"\"", "", ""},
    };
    for (const Case& c : cases) {
        StringRange cursor(c.cursor);
        StringRange value = StringRangeFromText(cursor);
        EXPECT_EQ(std::string(value.View()), c.value) << c.cursor;
        EXPECT_EQ(std::string(cursor.View()), c.rest) << c.cursor;
        if (!value.Empty()) {
            EXPECT_TRUE(value.first >= c.cursor.data() && value.last < c.cursor.data() + c.cursor.size());
        }

        StringRange again(c.cursor);
        String copied = String::FromCString("earlier");
        StringFromText(copied, again);
        EXPECT_TRUE(copied == value) << c.cursor;
        // Empty texts read from data share the static node instead of taking one each.
        if (value.Empty()) {
            EXPECT_EQ(copied.Node(), String().Node()) << c.cursor;
        }
    }
}

// Every text but one holding both quote kinds reads back as written.
TEST(StringText, WrittenTextReadsBack)
{
    const char* texts[] = {"", "plain", "with space", "it's", "say \"hi\"", "\"", "a\"b\"c"};
    for (const char* text : texts) {
        TestSupport::ErrorCapture errors;
        StringBuilder builder;
        StringToText(String::FromCString(text), builder);
        StringRangeToText(StringRange(text), builder);
        StringRange cursor = builder.Range();
        String first;
        StringFromText(first, cursor);
        StringRange second = StringRangeFromText(cursor);
        EXPECT_STREQ(first.CStr(), text) << builder.CStr();
        EXPECT_EQ(std::string(second.View()), text) << builder.CStr();
        EXPECT_TRUE(cursor.Empty());
        EXPECT_EQ(errors.Count(), 0u);
    }
    StringBuilder plain;
    StringToText(String::FromCString("abc"), plain);
    EXPECT_STREQ(plain.CStr(), "\"abc\"");
    StringBuilder quoted;
    StringToText(String::FromCString("a\"b"), quoted);
    EXPECT_STREQ(quoted.CStr(), "'a\"b'");
}

TEST(StringText, BothQuoteKindsAreReported)
{
    TestSupport::ErrorCapture errors;
    StringBuilder builder;
    StringToText(String::FromCString("it's \"x\""), builder);
    EXPECT_STREQ(builder.CStr(), "\"it's \"x\"\"");
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("both quote characters"));
}
