#include "../MetaTestSupport.h"

#include "Meta/Variants/Variant.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Serialization/QuickInput.h"

#include <string>

namespace Orlavane {
namespace {

using VariantSerializeTest = MetaTest;

TEST_F(VariantSerializeTest, AVariantIsWrittenUnderItsTypesNameAndReadBackAsThatType)
{
    Variant written = Variant::Of(2.5f);
    JSONOutput output;
    GetMetaData<Variant>()->Serialize(output, &written, StringRange("value"));
    std::string text(output.Text().View());
    EXPECT_EQ(text, "\nvalue = {\n  float = 2.5, \n}, ");

    JSONInput input(StringRange(text.c_str()));
    Variant read = Variant::Of(String::FromCString("replaced"));
    EXPECT_TRUE(GetMetaData<Variant>()->Serialize(input, &read, StringRange("value")));
    ASSERT_EQ(read.GetType(), GetMetaData<float>());
    EXPECT_EQ(*read.Get<float>(), 2.5f);

    Variant untouched = Variant::Of(7);
    EXPECT_FALSE(GetMetaData<Variant>()->Serialize(input, &untouched, StringRange("absent")));
    EXPECT_EQ(*untouched.Get<i32>(), 7);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(VariantSerializeTest, TheTypeIsTheEntryNameUpToItsEqualsSign)
{
    struct Case {
        const char* text;
        MetaData* type;
        const char* report;
    };
    const Case cases[] = {
        {"( \"float = 3\", 2.5 )", GetMetaData<float>(), nullptr},
        {"( 'double= 1', 2.5 )", GetMetaData<double>(), nullptr},
        {"( \" float\", 2.5 )", GetMetaData<i32>(), "Could find no meta named ' float'"},
        {"( \"Nothing\", 2.5 )", GetMetaData<i32>(), "Could find no meta named 'Nothing'"},
    };
    for (const Case& c : cases) {
        m_errors.Clear();
        Variant value = Variant::Of(1);
        QuickInput input(StringRange(c.text));
        GetMetaData<Variant>()->Serialize(input, &value, StringRange());
        EXPECT_EQ(value.GetType(), c.type) << c.text;
        if (c.report) {
            EXPECT_EQ(m_errors.Count(c.report), 1u) << c.text;
        } else {
            EXPECT_EQ(m_errors.Count(), 0u) << c.text;
            EXPECT_EQ(RefVariant::FromVariant(value).ToNumber(), 2.5) << c.text;
        }
    }
}

TEST_F(VariantSerializeTest, ATypeThatCannotBeMadeIsReportedAndNeverFilled)
{
    const char* text = "( \"void\", 2.5 )";
    Variant value = Variant::Of(1);
    QuickInput input{StringRange(text)};
    GetMetaData<Variant>()->Serialize(input, &value, StringRange());
    EXPECT_EQ(value.GetType(), nullptr);
    EXPECT_EQ(m_errors.Count("Cannot read a value of type 'void': it cannot be instantiated!"), 1u);
}

TEST_F(VariantSerializeTest, DeserializeTypedMakesAHeapValueOfTheNamedType)
{
    const char* text = "resource = {\n  String = \"level one\",\n}";
    JSONInput input{StringRange(text)};
    RefVariant value = RefVariant::DeserializeTyped(input, StringRange("resource"));
    ASSERT_EQ(value.m_type, GetMetaData<String>());
    EXPECT_STREQ(value.As<String>()->CStr(), "level one");
    value.m_type->Delete(value.m_data);
    EXPECT_EQ(m_errors.Count(), 0u);

    EXPECT_EQ(RefVariant::DeserializeTyped(input, StringRange("absent")).m_data, nullptr);
    EXPECT_EQ(m_errors.Count("Could find no parameter named \"absent\""), 1u);

    JSONOutput output;
    EXPECT_EQ(RefVariant::DeserializeTyped(output, StringRange()).m_data, nullptr);
    EXPECT_EQ(m_errors.Count("Expected input serializer!"), 1u);
}

}
}
