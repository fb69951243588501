#include "Containers/StringBuilder.h"

#include "ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

TEST(StringBuilder, GrowthRules)
{
    StringBuilder empty;
    empty.Append("");
    EXPECT_STREQ(empty.CStr(), "");

    StringBuilder builder;
    EXPECT_EQ(builder.Begin(), nullptr);
    EXPECT_STREQ(builder.CStr(), "");
    builder.Append("abcde");
    EXPECT_EQ(builder.Capacity(), 20u);
    EXPECT_EQ(builder.Begin()[5], '\0');
    builder.Append("0123456789abcdef");
    EXPECT_EQ(builder.Capacity(), 52u);
    EXPECT_STREQ(builder.CStr(), "abcde0123456789abcdef");

    StringBuilder formatted;
    formatted.Append("0123456789");
    EXPECT_EQ(formatted.Capacity(), 30u);
    formatted.AppendFormat("%d", 100, 42);
    EXPECT_EQ(formatted.Capacity(), 225u);
    EXPECT_STREQ(formatted.CStr(), "012345678942");

    StringBuilder header;
    header.AppendFormat("\n%s(%u): ", 512, "a.cpp", 7u);
    EXPECT_EQ(header.Capacity(), 1029u);
    EXPECT_STREQ(header.CStr(), "\na.cpp(7): ");

    StringBuilder fromRange = StringBuilder::FromRange("0123456789");
    EXPECT_EQ(fromRange.Capacity(), 25u);
    EXPECT_STREQ(fromRange.CStr(), "0123456789");
}

TEST(StringBuilder, FormatKeepsOnlyWhatFitsTheBound)
{
    StringBuilder builder;
    builder.AppendFormat("%s", 4, "abcdefgh");
    EXPECT_STREQ(builder.CStr(), "abcd");
    EXPECT_EQ(builder.Size(), 4u);
    builder.Append("!");
    EXPECT_STREQ(builder.CStr(), "abcd!");
}

TEST(StringBuilder, AppendingItsOwnTextWhileGrowing)
{
    StringBuilder builder;
    builder.Append("abcdefghij");
    for (int i = 0; i < 4; ++i)
        builder.Append(builder.Range());
    EXPECT_EQ(builder.Size(), 160u);
    for (std::size_t i = 0; i < builder.Size(); ++i)
        ASSERT_EQ(builder.Begin()[i], "abcdefghij"[i % 10]);
}

TEST(StringBuilder, CopiesAndComparison)
{
    StringBuilder source;
    source.Append("hello");
    StringBuilder copy(source);
    EXPECT_EQ(copy.Capacity(), 20u);
    EXPECT_TRUE(copy == source);

    StringBuilder target;
    target.Append("a much longer text than hello");
    std::size_t capacity = target.Capacity();
    target = source;
    EXPECT_STREQ(target.CStr(), "hello");
    EXPECT_EQ(target.Capacity(), capacity);

    StringBuilder empty;
    StringBuilder emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Begin(), nullptr);
    target = empty;
    EXPECT_TRUE(target == empty);
    EXPECT_EQ(target.Size(), 0u);
    source.Append("!");
    EXPECT_FALSE(copy == source);
}

TEST(StringBuilder, GrowingBelowTheLengthIsReported)
{
    TestSupport::ErrorCapture errors;
    StringBuilder builder;
    builder.Append("0123456789");
    builder.Grow(5);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Errors()[0], "\nStringBuilder(33): Attempting to grow to an invalid size.\n");
    EXPECT_STREQ(builder.CStr(), "0123456789");
}

TEST(StringBuilder, AppendQuotedAndShrink)
{
    StringBuilder builder;
    AppendQuoted(builder, "name");
    AppendQuoted(builder, StringRange());
    EXPECT_STREQ(builder.CStr(), "\"name\"\"\"");
    builder.Append(" | ");
    builder.Shrink(3);
    EXPECT_STREQ(builder.CStr(), "\"name\"\"\"");
    builder.Shrink(100);
    EXPECT_TRUE(builder.Empty());
    EXPECT_STREQ(builder.CStr(), "");
    StringBuilder never;
    never.Shrink(1);
    never.Clear();
    EXPECT_EQ(never.Begin(), nullptr);
}
