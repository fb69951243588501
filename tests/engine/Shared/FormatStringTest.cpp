#include "Shared/FormatString.h"
#include "Shared/FormatVariables.h"

#include "Shared/RefVariant.h"
#include "Shared/Variant.h"

#include "../Meta/MetaTestSupport.h"

#include <string>

using namespace Orlavane;

namespace {

using FormatStringTest = MetaTest;

}

TEST_F(FormatStringTest, SubstitutesNamedVariables)
{
    HashMap<String, Variant> variables;
    variables.Insert(String::FromLiteral("line"), Variant::Of(12));
    variables.Insert(String::FromLiteral("name"), Variant::Of(String::FromLiteral("a.trr")));
    variables.Insert(String::FromLiteral("scale"), Variant::Of(0.5f));
    struct Case {
        const char* text;
        const char* result;
    };
    // An unknown name stays as it was written: formatting runs while an error is shown.
    const Case cases[] = {
        {"no variables", "no variables"},
        {"", ""},
        {"line $line$.", "line 12."},
        {"$name$:$line$", "\"a.trr\":12"},
        {"cost $$5", "cost $5"},
        {"$$$line$$$", "$12$"},
        {"x $scale$", "x 0.5"},
        {"keep $unknown$ and $line$", "keep $unknown$ and 12"},
        {"open $line", "open 12"},
        {"open $nothing", "open $nothing"},
        {"$", "$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FormatString(StringRange(c.text), variables).CStr(), c.result);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(FormatStringTest, ErrorTextsNameTheirVariables)
{
    m_errors.Manager().SetVariables(new FormatVariables);
    int line = 3;
    m_errors.Manager().SetVariable(String::FromLiteral("line"), RefVariant::Of(line), true);
    LF_ERROR("at line $line$ of $file$");
    ASSERT_EQ(m_errors.Count(), 1u);
    EXPECT_NE(m_errors.Errors()[0].find("at line 3 of $file$"), std::string::npos);
    m_errors.Manager().SetIntVariable(String::FromLiteral("line"), 4, false);
    LF_ERROR("$line$");
    EXPECT_NE(m_errors.Errors()[1].find(": 3\n"), std::string::npos);
}
