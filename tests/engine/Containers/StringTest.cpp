#include "Containers/SameBytes.h"
#include "Containers/String.h"
#include "Containers/SuperFastHash.h"

#include "ErrorCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Orlavane;

TEST(SuperFastHash, KnownValues)
{
    struct Case {
        std::string text;
        std::uint32_t hash;
    };
    // The last two end in bytes above 127, which count as signed.
    const Case cases[] = {
        {"", 0u},
        {"a", 0x115EA782u},
        {"abc", 0xD2BE198Au},
        {"abcd", 0xDAD8B8DBu},
        {"Hello, world", 0x6A40B727u},
        {"\xE9", 0x69EA06C0u},
        {"ab\xFF", 0xC25F0954u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SuperFastHash(c.text.data(), static_cast<int>(c.text.size())), c.hash) << c.text;
        EXPECT_EQ(String::FromCString(c.text.c_str()).Hash(), c.hash) << c.text;
    }
    EXPECT_EQ(SuperFastHash("abc", -1), 0u);
}

TEST(String, EveryEmptyStringIsEqualAndHashesToZero)
{
    String fromDefault;
    String fromRange = String::FromRange(StringRange());
    String fromCString = String::FromCString("");
    for (const String* s : {&fromDefault, &fromRange, &fromCString}) {
        EXPECT_EQ(s->Size(), 0);
        EXPECT_EQ(s->Hash(), 0u);
        EXPECT_STREQ(s->CStr(), "");
        EXPECT_TRUE(*s == StringRange());
        EXPECT_TRUE(*s == fromDefault);
    }
    // Only the default one shares the static node.
    EXPECT_EQ(fromDefault.Node(), String().Node());
    EXPECT_NE(fromRange.Node(), fromDefault.Node());
    EXPECT_EQ(fromRange.Node()->count, 1);
}

TEST(String, EmptyNodeIsNeverFreedAndItsCountIsResetByConstruction)
{
    {
        String a;
        for (int i = 0; i < 100; ++i) {
            String copy(a);
            String other;
            other = copy;
        }
    }
    String fresh;
    EXPECT_EQ(fresh.Node()->count, 1000000);
    String copy(fresh);
    EXPECT_EQ(fresh.Node()->count, 1000001);
}

// More default Strings released than the reset count (an array of a million empty texts read
// from a file) must not free the static node.
TEST(String, ReleasingMoreEmptyStringsThanTheResetCountKeepsTheNode)
{
    {
        std::vector<String> many(1000001);
    }
    String after;
    EXPECT_TRUE(after.Empty());
    EXPECT_STREQ(String(after).CStr(), "");
}

TEST(String, CopiesShareTheNodeAndCountIt)
{
    String a = String::FromCString("shared");
    EXPECT_EQ(a.Node()->count, 1);
    {
        String b(a);
        String c;
        c = b;
        EXPECT_EQ(a.Node(), c.Node());
        EXPECT_EQ(a.Node()->count, 3);
        c = c;
        EXPECT_EQ(a.Node()->count, 3);
    }
    EXPECT_EQ(a.Node()->count, 1);
    a.AssignRange(StringRange("other"));
    EXPECT_STREQ(a.CStr(), "other");
    EXPECT_EQ(a.Node()->count, 1);
}

TEST(String, Equality)
{
    String abc1 = String::FromCString("abc");
    const char padded[] = "xabcx";
    String abc2 = String::FromRange(StringRange(padded + 1, padded + 3));
    EXPECT_NE(abc1.Node(), abc2.Node());
    EXPECT_TRUE(abc1 == abc2);

    String abd = String::FromCString("abd");
    EXPECT_NE(abc1.Hash(), abd.Hash());
    EXPECT_FALSE(abc1 == abd);
    EXPECT_FALSE(abc1 == String::FromCString("abcd"));

    // Against a range only the bytes count.
    const char text[] = "zabcz";
    StringRange inner(text + 1, text + 3);
    EXPECT_TRUE(abc1 == inner);
    EXPECT_TRUE(abc1.EqualsRange(inner));
    EXPECT_FALSE(abd == inner);
}

// Short texts are compared in words: every length from 0 to 40, at every start offset within a
// word, must tell a difference in any one byte, the first and last above all.
TEST(String, EqualityOfEveryLengthSeesEveryByte)
{
    for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t offset = 0; offset < 8; ++offset) {
            SCOPED_TRACE("size " + std::to_string(size) + ", offset " + std::to_string(offset));
            std::string text(size, ' ');
            for (std::size_t i = 0; i < size; ++i)
                text[i] = static_cast<char>('A' + (i * 7) % 26);
            String key = String::FromCString(text.c_str());
            std::string buffer(offset, '#');
            buffer += text;
            buffer += "########";
            StringRange view = StringRange::FromSize(buffer.data() + offset, size);
            EXPECT_TRUE(key.EqualsRange(view));
            EXPECT_TRUE(key == String::FromRange(view));
            EXPECT_TRUE(SameBytes(key.CStr(), view.first, size));
            for (std::size_t changed = 0; changed < size; ++changed) {
                char& byte = buffer[offset + changed];
                const char kept = byte;
                // A change in the top bit as well as a low one: signed and unsigned loads agree.
                for (char flip : {'\x01', '\x80'}) {
                    byte = static_cast<char>(kept ^ flip);
                    EXPECT_FALSE(key.EqualsRange(view)) << "byte " << changed;
                    EXPECT_FALSE(SameBytes(key.CStr(), view.first, size)) << "byte " << changed;
                    String other = String::FromRange(view);
                    EXPECT_FALSE(key == other) << "byte " << changed;
                }
                byte = kept;
            }
        }
    }
}

TEST(String, NodeHoldsItsTextAsARangeInPlace)
{
    String s = String::FromCString("hello");
    const StringRange& range = s.Range();
    EXPECT_EQ(range.first, s.CStr());
    EXPECT_EQ(range.last, s.CStr() + 4);
    EXPECT_EQ(s.CStr()[5], '\0');
    EXPECT_EQ(static_cast<const void*>(&range), static_cast<const void*>(&s.Node()->range));
}

TEST(String, LiteralsArePooledByAddress)
{
    static const char literal[] = "PooledName";
    static const char sameText[] = "PooledName";
    String a = String::FromLiteral(literal);
    String b = String::FromLiteral(literal);
    String c = String::FromLiteral(sameText);
    EXPECT_EQ(a.Node(), b.Node());
    EXPECT_NE(a.Node(), c.Node());
    EXPECT_TRUE(a == c);
    // The pool keeps its own reference.
    EXPECT_EQ(a.Node()->count, 3);
}

TEST(String, FormatConcatAndLower)
{
    String formatted = String::Format("%s-%04d", 64, "abcde", 7);
    EXPECT_STREQ(formatted.CStr(), "abcde-0007");
    EXPECT_EQ(formatted.Size(), 10);
    EXPECT_EQ(formatted.Hash(), SuperFastHash("abcde-0007", 10));

    // A text longer than the bound keeps bound - 1 characters.
    String clipped = String::Format("%s", 4, "abcdef");
    EXPECT_STREQ(clipped.CStr(), "abc");
    EXPECT_EQ(clipped.Hash(), SuperFastHash("abc", 3));

    EXPECT_STREQ(String::Concat("ab", "cd").CStr(), "abcd");
    EXPECT_STREQ(String::Concat3("a", StringRange(), "c").CStr(), "ac");
    EXPECT_EQ(String::Concat("ab", "cd").Hash(), SuperFastHash("abcd", 4));
    EXPECT_STREQ(String::ToLower("MiXeD 1_Z\xC9").CStr(), "mixed 1_z\xC9");
}

TEST(String, FrontOfEmptyStringReports)
{
    TestSupport::ErrorCapture errors;
    String empty;
    EXPECT_STREQ(empty.Front(), "");
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Errors()[0], "\nTString(192): Index out of bounds!\n");
    EXPECT_EQ(*String::FromCString("x").Front(), 'x');
    EXPECT_EQ(errors.Count(), 1u);
}
