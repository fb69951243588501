#include "Serialization/TrrRewrite.h"

#include "Meta/MemberWalk.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/Variant.h"
#include "Serialization/JSONOutput.h"
#include "TestRecords.h"

#include "../Meta/MetaTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

using TrrRewriteTest = MetaTest;

std::string Rewrite(const std::string& text, MetaData* type = nullptr)
{
    return Orlavane::RewriteTrr(StringRange(text), type).CStr();
}

}

TEST_F(TrrRewriteTest, EveryRegisteredTypesDefaultValueRoundTrips)
{
    MetaData* variantType = GetMetaData<Variant>();
    int checked = 0;
    for (MetaData* type : MetaData::RegisteredMetas()) {
        // Singletons are never values of data files.
        if (!CanInstantiate(type) || type->IsImmortal())
            continue;
        // A name with blanks ("Array< uint >") is never a typed entry's name: a bare token ends at
        // the first blank. Such types are only ever members.
        if (std::string(type->Name().CStr()).find(' ') != std::string::npos)
            continue;
        SCOPED_TRACE(type->Name().CStr());
        m_errors.Clear();
        Variant value;
        ASSERT_TRUE(MakeFreshValue(value, type));
        // What making a value reports itself (a window without a display) comes again with each
        // value the round trip makes; any other report is a fault.
        std::vector<std::string> madeReports = m_errors.Errors();
        JSONOutput output;
        variantType->Serialize(output, &value, StringRange("resource"));
        std::string written(output.Text().View());
        // The value is written under its type's name.
        EXPECT_NE(written.find(std::string(type->Name().CStr()) + " ="), std::string::npos) << written;
        std::string once = Rewrite(written);
        EXPECT_EQ(once, written);
        EXPECT_EQ(Rewrite(once), once);
        for (const std::string& error : m_errors.Errors())
            EXPECT_NE(std::find(madeReports.begin(), madeReports.end(), error), madeReports.end()) << error;
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(TrrRewriteTest, HandWrittenFilesSettleAfterOneRewrite)
{
    struct Case {
        const char* text;
        const char* typeName; // null: the root member holds a typed value
        const char* expected; // a piece the rewritten text must hold
    };
    const Case cases[] = {
        {"resource = { TestSample = { count = 3, name = 'say \"hi\"', point = ( 1, 2.5 ), pairs = [ { a = 1 }, { b = 2 } ],"
         " map = { \"k\" = { a = 5 }, \"it's\" = { b = 6 } } } }",
            nullptr, "  point = ( 1, 2.5 ), \n"},
        // Unquoted, single-quoted and double-quoted names; a name holding an apostrophe.
        {"sample = { name = \"it's\" }", "TestSample", "  name = \"it's\", \n"},
        {"sample = { name = plain, }", "TestSample", "  name = \"plain\", \n"},
        // Nested arrays and maps inside typed values.
        {"bag = { a = { Array<TestPair> = [ { a = 1 } ] }, b = { TestPairMap = { x = { b = 2 } } }, c = { String = 'q' } }",
            "TestBag", "        a = 1, \n"},
        {"strings = [ one, \"two words\", 'three \"quoted\"' ]", "StringArray", "'three \"quoted\"', "},
        // One-line values, tight and loose.
        {"resource = { TestPoint = (1,2) }", nullptr, "TestPoint = ( 1, 2 ), "},
        // A record pointer, and no record.
        {"resource = { MetaData* = TestPoint }", nullptr, "MetaData* = TestPoint, "},
        {"resource = { MetaData* = \"\" }", nullptr, "MetaData* = \"\", "},
        {"resource = { TestSample = { point = (   -1.5 ,  3 ) , pair = { a = 1, b = 2}} }", nullptr,
            "point = ( -1.5, 3 ), "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_errors.Clear();
        MetaData* type = c.typeName ? MetaData::TryFindByName(StringRange(c.typeName)) : nullptr;
        if (c.typeName && !type) {
            ADD_FAILURE() << "no type " << c.typeName;
            continue;
        }
        std::string once = Rewrite(c.text, type);
        EXPECT_NE(once.find(c.expected), std::string::npos) << once;
        EXPECT_EQ(Rewrite(once, type), once);
        EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Errors()[0];
    }
}

TEST_F(TrrRewriteTest, TypedValuesNestOnlyAsDeepAsTheWalkAllows)
{
    // Each typed value holding another is one level of the walk; a hostile file cannot take the
    // walk deeper than its limit, whatever the text's own nesting allows.
    std::string text = "v = { ";
    for (int i = 0; i < 80; ++i)
        text += "Variant = { ";
    text += "int = 1";
    text += std::string(81, '}');
    std::string once = Rewrite(text);
    EXPECT_EQ(m_errors.Count("nested too deeply"), 1u);
    EXPECT_EQ(Rewrite(once), once);
    EXPECT_EQ(once.find("int ="), std::string::npos);
}
