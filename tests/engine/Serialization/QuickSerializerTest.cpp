#include "Serialization/QuickInput.h"
#include "Serialization/QuickOutput.h"

#include "Containers/StringBuilder.h"
#include "Meta/Variants/RefVariant.h"
#include "TestRecords.h"

#include "../Meta/MetaTestSupport.h"

#include <string>

using namespace Orlavane;

namespace {

using QuickSerializerTest = MetaTest;

template <typename T>
std::string Write(T& value)
{
    StringBuilder builder;
    QuickOutput output(builder);
    GetMetaData<T>()->Serialize(output, &value, StringRange());
    return builder.CStr();
}

// Reads value from text and gives back what is left of the text.
template <typename T>
std::string Read(T& value, const std::string& text)
{
    QuickInput input{StringRange(text)};
    GetMetaData<T>()->Serialize(input, &value, StringRange());
    return std::string(input.Remaining().View());
}

}

TEST_F(QuickSerializerTest, WritesPositionalGroupsAndReadsThemBack)
{
    TestPair pair{1, 2};
    TestNested nested{1, {2, 3}};
    TestEmpty empty;
    TestPairArray pairs;
    pairs.PushBack({1, 2});
    pairs.PushBack({3, 4});
    TestPairMap map;
    map.Insert(String::FromLiteral("k"), TestPair{5, 6});

    EXPECT_EQ(Write(pair), "( 1, 2 )");
    EXPECT_EQ(Write(nested), "( 1, ( 2, 3 ) )");
    EXPECT_EQ(Write(empty), "(  )");
    EXPECT_EQ(Write(pairs), "( 2, ( 1, 2 ), ( 3, 4 ) )");
    EXPECT_EQ(Write(map), "( \"k\", ( 5, 6 ) )");

    TestPair pairBack;
    TestNested nestedBack;
    TestEmpty emptyBack;
    TestPairArray pairsBack;
    TestPairMap mapBack;
    Read(pairBack, Write(pair));
    Read(nestedBack, Write(nested));
    Read(emptyBack, Write(empty));
    Read(pairsBack, Write(pairs));
    Read(mapBack, Write(map));
    EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Errors()[0];
    EXPECT_EQ(pairBack, pair);
    EXPECT_EQ(nestedBack.first, 1);
    EXPECT_EQ(nestedBack.second, (TestPair{2, 3}));
    ASSERT_EQ(pairsBack.Size(), 2u);
    EXPECT_EQ(pairsBack[1], (TestPair{3, 4}));
    ASSERT_EQ(mapBack.Count(), 1u);
    EXPECT_EQ(mapBack.Get(String::FromLiteral("k")), (TestPair{5, 6}));
}

TEST_F(QuickSerializerTest, ReadingToleratesMissingPunctuationAndLeavesTheRest)
{
    struct Case {
        const char* text;
        TestPair value;
        const char* rest;
        const char* report; // empty: none
    };
    const Case cases[] = {
        {"(1,2)", {1, 2}, "", ""},
        {"( 1, 2 ) rest", {1, 2}, " rest", ""},
        {"( 1 2 )", {1, 2}, "", "Could not find ','"},
        {"1, 2 )", {1, 2}, "", "Could not find '('"},
        {"( 1, 2", {1, 2}, "", "Could not find ')'"},
        {"( 1 )", {1, 0}, "", "Could not find ','"},
        // Any byte that is not printable ASCII is a blank, on either side of the comma.
        {"(\t1\n,\r2\x7f)", {1, 2}, "", ""},
        {"(1\x80\xff,\x01 2)", {1, 2}, "", ""},
        {"( 1 ,2 ) ", {1, 2}, " ", ""},
        {"( 1 ; 2 )", {1, 0}, "; 2 )", "Could not find ','"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_errors.Clear();
        TestPair value;
        EXPECT_EQ(Read(value, c.text), c.rest);
        EXPECT_EQ(value, c.value);
        if (*c.report)
            EXPECT_EQ(m_errors.Count(c.report), 1u);
        else
            EXPECT_EQ(m_errors.Count(), 0u);
    }
}

TEST_F(QuickSerializerTest, UntrustedCountsAndEntriesCannotRunAway)
{
    // A count the text cannot hold is cut to what it could hold.
    TestPairArray pairs;
    Read(pairs, "( 4000000000, ( 1, 2 ) )");
    EXPECT_EQ(m_errors.Count("larger than its text"), 1u);
    EXPECT_LE(pairs.Size(), 24u);
    EXPECT_EQ(pairs[0], (TestPair{1, 2}));

    // Map entries end at the group's closing parenthesis, or where an entry reads nothing.
    const char* texts[] = {"( \"a\", ( 1, 2 ) ) tail", "( ", "( x y z", "( \"a\", ( 1, 2 ), ) )"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TestPairMap map;
        Read(map, text);
        EXPECT_LE(map.Count(), 2u);
    }
}
