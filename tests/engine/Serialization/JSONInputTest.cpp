#include "Serialization/JSONInput.h"

#include "Containers/ReportError.h"
#include "Meta/Variants/RefVariant.h"
#include "TestRecords.h"

#include "../Meta/MetaTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace Orlavane;

namespace {

using JSONInputTest = MetaTest;

bool ReadSample(TestSample& sample, const std::string& text)
{
    JSONInput input{StringRange(text)};
    return GetMetaData<TestSample>()->Serialize(input, &sample, StringRange("sample"));
}

}

TEST_F(JSONInputTest, RootHoldsExactlyOneItem)
{
    {
        JSONInput input{StringRange("")};
        EXPECT_EQ(m_errors.Count("Nothing was found in this file!"), 1u);
        int value = 7;
        EXPECT_FALSE(input.SerializeValue(StringRange("a"), RefVariant::Of(value)));
        EXPECT_FALSE(input.BeginMember(StringRange("a")));
        EXPECT_EQ(value, 7);
    }
    m_errors.Clear();
    // Both members are still read; the report gives the count and the first names.
    std::string text = "alpha = 1, beta = 2";
    JSONInput input{StringRange(text)};
    ASSERT_EQ(m_errors.Count(), 1u);
    const std::string& report = m_errors.Errors()[0];
    EXPECT_NE(report.find("Many items were found at the root of this file!"), std::string::npos);
    EXPECT_NE(report.find("2 items at the root: alpha, beta\n"), std::string::npos) << report;
    int alpha = 0;
    int beta = 0;
    EXPECT_TRUE(input.SerializeValue(StringRange("alpha"), RefVariant::Of(alpha)));
    EXPECT_TRUE(input.SerializeValue(StringRange("beta"), RefVariant::Of(beta)));
    EXPECT_EQ(alpha + beta, 3);
}

TEST_F(JSONInputTest, AbsentMembersKeepTheirValuesAndNamesMatchExactly)
{
    TestSample sample;
    sample.m_count = 9;
    sample.m_name = String::FromLiteral("kept");
    // "count" is quoted, so it is never found; "Scale" differs in case; the bare name value ends
    // at its comma instead of running into the rest of the file.
    std::string text =
        "sample = { \"count\" = 1, Scale = 2, scale = 0.25, point = ( 1, 2 ), name2 = x, pair = { b = 5 }}";
    EXPECT_TRUE(ReadSample(sample, text));
    EXPECT_EQ(sample.m_count, 9);
    EXPECT_EQ(sample.m_scale, 0.25f);
    EXPECT_STREQ(sample.m_name.CStr(), "kept");
    EXPECT_EQ(sample.m_point, (TestPoint{1, 2}));
    EXPECT_EQ(sample.m_pair, (TestPair{0, 5}));
    // The property is absent, so its setter is never called.
    EXPECT_EQ(sample.m_widthSets, 0);
    EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Errors()[0];

    TestSample bare;
    EXPECT_TRUE(ReadSample(bare, "sample = { name = hello, count = 4 }"));
    EXPECT_STREQ(bare.m_name.CStr(), "hello");
    EXPECT_EQ(bare.m_count, 4);

    TestSample untouched;
    EXPECT_FALSE(ReadSample(untouched, "other = { count = 4 }"));
    EXPECT_EQ(untouched.m_count, 0);
}

TEST_F(JSONInputTest, ArraysAndMaps)
{
    TestSample sample;
    sample.m_pairs.PushBack({9, 9});
    sample.m_pairs.PushBack({9, 9});
    sample.m_pairs.PushBack({9, 9});
    sample.m_map.Insert(String::FromLiteral("old"), TestPair{1, 1});
    sample.m_map.Insert(String::FromLiteral("new"), TestPair{2, 2});
    // The count comes from the text: the array is resized to it and read in place; map entries
    // already present stay unless the text names them again.
    EXPECT_TRUE(ReadSample(
        sample, "sample = { pairs = [ { a = 1 }, { b = 2 } ], map = { new = { a = 3 }, 'q' = { b = 4 } } }"));
    ASSERT_EQ(sample.m_pairs.Size(), 2u);
    EXPECT_EQ(sample.m_pairs[0], (TestPair{1, 9}));
    EXPECT_EQ(sample.m_pairs[1], (TestPair{9, 2}));
    EXPECT_EQ(sample.m_map.Count(), 3u);
    EXPECT_EQ(sample.m_map.Get(String::FromLiteral("old")), (TestPair{1, 1}));
    EXPECT_EQ(sample.m_map.Get(String::FromLiteral("new")), (TestPair{3, 0}));
    EXPECT_EQ(sample.m_map.Get(String::FromLiteral("q")), (TestPair{0, 4}));
    EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Errors()[0];
}

TEST_F(JSONInputTest, WalkOperations)
{
    std::string text = "list = [ 1, 2 ]";
    JSONInput input{StringRange(text)};
    ASSERT_TRUE(input.BeginMember(StringRange("list")));
    u32 size = 0;
    EXPECT_TRUE(input.SerializeValue(StringRange("!size"), RefVariant::Of(size)));
    EXPECT_EQ(size, 2u);
    int value = 0;
    EXPECT_TRUE(input.SerializeValue(StringRange("!next"), RefVariant::Of(value)));
    EXPECT_TRUE(input.SerializeValue(StringRange("!next"), RefVariant::Of(value)));
    EXPECT_EQ(value, 2);
    // Past the last element "!next" answers false, and keeps doing so.
    EXPECT_FALSE(input.SerializeValue(StringRange("!next"), RefVariant::Of(value)));
    EXPECT_FALSE(input.BeginMember(StringRange("!next")));
    EXPECT_FALSE(input.SerializeValue(StringRange("!next"), RefVariant::Of(value)));
    // Asking for an element without a name is reported.
    input.SerializeValue(StringRange(), RefVariant::Of(value));
    EXPECT_EQ(m_errors.Count("Trying to serialize nameless element!"), 1u);
    input.EndMember();
    EXPECT_EQ(m_errors.Count("Tried to exit root node!"), 0u);
    input.EndMember();
    EXPECT_EQ(m_errors.Count("Tried to exit root node!"), 1u);
}

TEST_F(JSONInputTest, TypedValueNameComesBeforeItsValue)
{
    std::string text = "resource = { TestPair = { a = 1, b = 2 } }";
    JSONInput input{StringRange(text)};
    ASSERT_TRUE(input.BeginMember(StringRange("resource")));
    String typeName;
    EXPECT_TRUE(input.SerializeName(RefVariant::Of(typeName)));
    EXPECT_STREQ(typeName.CStr(), "TestPair");
    TestPair pair;
    EXPECT_TRUE(GetMetaData<TestPair>()->Serialize(input, &pair, StringRange("!next")));
    EXPECT_EQ(pair, (TestPair{1, 2}));
    EXPECT_FALSE(input.SerializeName(RefVariant::Of(typeName)));
    input.EndMember();
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(JSONInputTest, ReportsNameTheDataFileWithTheLineAndColumnWhereReadingStopped)
{
    std::string text = "r = {\n  a = 1,\n  b (2)\n}";
    {
        JSONInput input{StringRange(text), StringRange("Resources/Default/Broken.trr")};
        ASSERT_EQ(m_errors.Count(), 1u);
        const std::string& report = m_errors.Errors()[0];
        EXPECT_NE(report.find("JSONSerializer("), std::string::npos) << report;
        EXPECT_NE(report.find("Could not find equals sign!"), std::string::npos) << report;
        EXPECT_NE(report.find("in Resources/Default/Broken.trr, line 3, column 5"), std::string::npos) << report;
    }
    // Once the reader is gone, other reports do not name its file.
    m_errors.Clear();
    LF_ERROR("unrelated");
    ASSERT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(m_errors.Errors()[0].find("Broken.trr"), std::string::npos);
}

TEST_F(JSONInputTest, AFaultInsideAOneLineValueNamesItsOwnLine)
{
    // The one-line value begins on line 2; the missing comma is found on line 3.
    std::string text = "sample = {\n  point = ( 1\n    2 ),\n}";
    TestSample sample;
    JSONInput input{StringRange(text), StringRange("Resources/Default/Pair.trr")};
    GetMetaData<TestSample>()->Serialize(input, &sample, StringRange("sample"));
    ASSERT_EQ(m_errors.Count(), 1u);
    const std::string& report = m_errors.Errors()[0];
    EXPECT_NE(report.find("Could not find ','"), std::string::npos) << report;
    EXPECT_NE(report.find("in Resources/Default/Pair.trr, line 3, column 5"), std::string::npos) << report;
    EXPECT_EQ(sample.m_point, (TestPoint{1, 2}));
}

TEST_F(JSONInputTest, NamesAreFoundInAnyOrderAndARepeatedNameReadsItsFirstValue)
{
    // Lookups in a mixed order, with absent names and "!next" among them, against a plain model:
    // a name reads the value of its first member and becomes the place "!next" goes on from; an
    // absent name leaves that place past the end.
    using Members = std::vector<std::pair<std::string, int>>;
    Members many;
    for (int i = 0; i < 20; ++i)
        many.emplace_back("m" + std::to_string(i), 100 + i);
    const Members lists[] = {
        {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}},
        {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}},
        {{"x", 1}, {"y", 2}, {"x", 3}, {"y", 4}, {"z", 5}},
        {{"ab", 1}, {"ba", 2}, {"abc", 3}, {"ab", 4}},
        {{"only", 7}},
        many,
        // Names of each length a comparison takes differently, beside names that differ from
        // them in one character at either end or in the middle.
        {{"abcdefgh_1", 1}, {"abcdefgh_2", 2}, {"weightA", 3}, {"weightB", 4}, {"name_that_is_long_1", 5},
            {"name_that_is_long_2", 6}, {"name_that_is_lo_g_1", 7}, {"xyzw", 8}, {"xyzv", 9}, {"xbzw", 10},
            {"position_16_chr1", 11}, {"position_16_chr2", 12}, {"Position_16_chr1", 13}},
    };
    std::uint32_t state = 12345;
    for (const Members& members : lists) {
        std::string text = "r = {";
        std::vector<std::string> names = {
            "!next", "missing", "b2", "abcdefgh_3", "weightC", "name_that_is_long_3", "xyzu", "position_16_chr3"};
        for (const auto& [name, value] : members) {
            text += " " + name + " = " + std::to_string(value) + ",";
            names.push_back(name);
        }
        text += " }";
        SCOPED_TRACE(text);
        JSONInput input{StringRange(text)};
        ASSERT_TRUE(input.BeginMember(StringRange("r")));
        const int count = static_cast<int>(members.size());
        int place = -1;
        for (int step = 0; step < 300; ++step) {
            state = state * 1664525u + 1013904223u;
            const std::string& name = names[(state >> 8) % names.size()];
            SCOPED_TRACE(::testing::Message() << "step " << step << ": " << name);
            int expected = -1;
            if (name == "!next") {
                if (place < count)
                    ++place;
                if (place < count)
                    expected = members[static_cast<std::size_t>(place)].second;
            } else {
                place = count;
                for (int i = 0; i < count; ++i) {
                    if (members[static_cast<std::size_t>(i)].first == name) {
                        place = i;
                        expected = members[static_cast<std::size_t>(i)].second;
                        break;
                    }
                }
            }
            int value = -1;
            EXPECT_EQ(input.SerializeValue(StringRange(name), RefVariant::Of(value)), expected != -1);
            ASSERT_EQ(value, expected);
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}
