#include "Containers/ReportError.h"
#include "Shared/OutputManagerImpl.h"
#include "Shared/Parser.h"

#include "ErrorCapture.h"
#include "RecordingVariables.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

TEST(Parser, SkipWhitespaceStopsAtGraphicCharacters)
{
    TestSupport::ErrorCapture errors;
    const std::string text = " \t\r\n\x01\x7F\xA0x y";
    Parser parser{StringRange(text)};
    parser.SkipWhitespace();
    EXPECT_EQ(*parser.Cur(), 'x');
    Parser blank("   ");
    blank.SkipWhitespace();
    EXPECT_TRUE(blank.AtEnd());
}

TEST(Parser, Match)
{
    TestSupport::ErrorCapture errors;
    struct Case {
        const char* text;
        const char* literal;
        bool matched;
        const char* rest;
    };
    // A text that ends inside the literal counts as matched as far as it goes.
    const Case cases[] = {
        {"true,", "true", true, ","},
        {"tr", "true", true, ""},
        {"tx", "true", false, "tx"},
        {"", "true", false, ""},
        {"abc", "", false, "abc"},
    };
    for (const Case& c : cases) {
        Parser parser(StringRange(c.text));
        EXPECT_EQ(parser.Match(StringRange(c.literal)), c.matched) << c.text << " / " << c.literal;
        EXPECT_EQ(std::string(parser.Remaining().View()), c.rest) << c.text << " / " << c.literal;
    }
    Parser parser("truex");
    StringRange prefix = parser.MatchPrefix("true");
    EXPECT_EQ(std::string(prefix.View()), "true");
    EXPECT_EQ(parser.Cur(), prefix.first);
}

TEST(Parser, ReadUntil)
{
    TestSupport::ErrorCapture errors;
    StringRange out;
    Parser found("a,b");
    EXPECT_TRUE(found.ReadUntil(',', out));
    EXPECT_EQ(std::string(out.View()), "a");
    EXPECT_EQ(*found.Cur(), 'b');

    Parser missing("ab");
    EXPECT_FALSE(missing.ReadUntil(',', out));
    EXPECT_EQ(std::string(out.View()), "ab");
    EXPECT_TRUE(missing.AtEnd());
    EXPECT_FALSE(missing.ReadUntil(',', out));
    EXPECT_TRUE(out.Empty());
}

TEST(Parser, SetPositionStopsBeforeTheLastCharacter)
{
    TestSupport::ErrorCapture errors;
    const char text[] = "{a=1}";
    Parser parser(StringRange(text, text + 4));
    parser.SetPosition(text + 1);
    EXPECT_EQ(std::string(parser.Remaining().View()), "a=1");

    Parser empty{StringRange()};
    empty.SetPosition(text);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Errors()[0], "\nHelpers(19): Index out of bounds!\n");
    EXPECT_TRUE(empty.AtEnd());
}

TEST(Parser, ErrorsSetTheLineOfTheOutermostParser)
{
    TestSupport::ErrorCapture errors;
    auto* variables = new RecordingVariables;
    errors.Manager().SetVariables(variables);
    const char text[] = "one\ntwo\nthree";
    {
        Parser parser(text);
        StringRange line;
        parser.ReadUntil('\n', line);
        parser.ReadUntil('\n', line);
        parser.SkipWhitespace();
        LF_ERROR("bad value on line $line$");
        EXPECT_EQ(variables->values.at("line"), 3);
        EXPECT_EQ(errors.Errors().back(), "\nParserTest(" + std::to_string(__LINE__ - 2) + "): bad value on line 3\n");
        {
            // A nested parser keeps the outer one's action in effect.
            Parser inner("x\ny\nz\nw");
            inner.SetRemaining(StringRange(inner.End(), inner.End()));
            LF_ERROR("inner");
            EXPECT_EQ(variables->values.at("line"), 3);
        }
        EXPECT_EQ(errors.Manager().Actions().Find(StringRange("ParserLine"))->value.Size(), 1u);
    }
    EXPECT_EQ(errors.Manager().Actions().Find(StringRange("ParserLine"))->value.Size(), 0u);
    // At the end of the text the last line is counted.
    Parser atEnd("a\nb\n");
    StringRange all;
    atEnd.ReadUntil('#', all);
    EXPECT_EQ(atEnd.Line(), 3);
    EXPECT_EQ(errors.Count(), 2u);
}
