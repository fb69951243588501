#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include "Meta/Variants/RefVariant.h"
#include "TestRecords.h"

#include "../Meta/MetaTestSupport.h"

#include <string>

using namespace Orlavane;

namespace {

using JSONOutputTest = MetaTest;

TestSample MakeSample()
{
    TestSample sample;
    sample.m_count = 3;
    sample.m_scale = 0.5f;
    sample.m_name = String::FromLiteral("say \"hi\"");
    sample.m_pair = {1, 2};
    sample.m_point = {1.5f, -2};
    sample.m_pairs.PushBack({3, 4});
    sample.m_pairs.PushBack({5, 6});
    sample.m_map.Insert(String::FromLiteral("key"), TestPair{7, 8});
    sample.m_width = 2;
    return sample;
}

const char* const SampleText = "\n"
                               "sample = {\n"
                               "  count = 3, \n"
                               "  scale = 0.5, \n"
                               "  name = 'say \"hi\"', \n"
                               "  pair = {\n"
                               "    a = 1, \n"
                               "    b = 2, \n"
                               "  }, \n"
                               "  point = ( 1.5, -2 ), \n"
                               "  pairs = [\n"
                               "    {\n"
                               "      a = 3, \n"
                               "      b = 4, \n"
                               "    }, \n"
                               "    {\n"
                               "      a = 5, \n"
                               "      b = 6, \n"
                               "    }, \n"
                               "  ], \n"
                               "  map = {\n"
                               "    \"key\" = \n"
                               "    {\n"
                               "      a = 7, \n"
                               "      b = 8, \n"
                               "    }, \n"
                               "  }, \n"
                               "  width = 2, \n"
                               "}, ";

}

TEST_F(JSONOutputTest, ListLayout)
{
    JSONOutput output;
    output.BeginMember(StringRange("x"));
    int one = 1;
    int two = 2;
    u32 size = 2;
    output.BeginMember(StringRange("m_list"));
    output.SerializeValue(StringRange("!size"), RefVariant::Of(size));
    output.SerializeValue(StringRange("!next"), RefVariant::Of(one));
    output.SerializeValue(StringRange("!next"), RefVariant::Of(two));
    output.EndMember();
    EXPECT_EQ(std::string(output.Text().View()), "\nx = {\n  m_list = [\n    1, \n    2, \n  ], ");
    output.EndMember();
    EXPECT_EQ(output.Depth(), 0);
}

TEST_F(JSONOutputTest, TypedValueLayout)
{
    JSONOutput output;
    String typeName = String::FromLiteral("TestPair");
    TestPair pair{1, 2};
    output.BeginMember(StringRange("resource"));
    output.SerializeName(RefVariant::Of(typeName));
    GetMetaData<TestPair>()->Serialize(output, &pair, StringRange("!next"));
    output.EndMember();
    EXPECT_EQ(std::string(output.Text().View()),
        "\nresource = {\n  \"TestPair\" = \n  {\n    a = 1, \n    b = 2, \n  }, \n}, ");
}

TEST_F(JSONOutputTest, WritesEveryKindOfMemberAndReadsItBack)
{
    TestSample sample = MakeSample();
    JSONOutput output;
    GetMetaData<TestSample>()->Serialize(output, &sample, StringRange("sample"));
    EXPECT_EQ(std::string(output.Text().View()), SampleText);
    EXPECT_EQ(m_errors.Count(), 0u);

    TestSample back;
    JSONInput input(output.Text());
    EXPECT_TRUE(GetMetaData<TestSample>()->Serialize(input, &back, StringRange("sample")));
    EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Errors()[0];
    EXPECT_EQ(back.m_count, 3);
    EXPECT_EQ(back.m_scale, 0.5f);
    EXPECT_STREQ(back.m_name.CStr(), "say \"hi\"");
    EXPECT_EQ(back.m_pair, (TestPair{1, 2}));
    EXPECT_EQ(back.m_point, (TestPoint{1.5f, -2}));
    ASSERT_EQ(back.m_pairs.Size(), 2u);
    EXPECT_EQ(back.m_pairs[1], (TestPair{5, 6}));
    EXPECT_EQ(back.m_map.Get(String::FromLiteral("key")), (TestPair{7, 8}));
    EXPECT_EQ(back.m_width, 2.0f);
}
