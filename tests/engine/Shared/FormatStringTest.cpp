#include "Shared/FormatString.h"
#include "Shared/FormatVariables.h"

#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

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
        const char* unknown; // the name reported as missing, if any
    };
    // An unknown name is reported and stays as it was written.
    const Case cases[] = {
        {"no variables", "no variables", nullptr},
        {"", "", nullptr},
        {"line $line$.", "line 12.", nullptr},
        {"$name$:$line$", "\"a.trr\":12", nullptr},
        {"cost $$5", "cost $5", nullptr},
        {"$$$line$$$", "$12$", nullptr},
        {"x $scale$", "x 0.5", nullptr},
        {"keep $unknown$ and $line$", "keep $unknown$ and 12", "unknown"},
        {"open $line", "open 12", nullptr},
        {"open $nothing", "open $nothing", "nothing"},
        {"$", "$", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_errors.Clear();
        EXPECT_STREQ(FormatString(StringRange(c.text), variables).CStr(), c.result);
        if (c.unknown) {
            ASSERT_EQ(m_errors.Count(), 1u);
            std::string report =
                std::string("FormatString(35): Could not find variable of name '") + c.unknown + "' to format.";
            EXPECT_EQ(m_errors.Count(report.c_str()), 1u);
        } else {
            EXPECT_EQ(m_errors.Count(), 0u);
        }
    }
}

TEST_F(FormatStringTest, ErrorTextsNameTheirVariables)
{
    m_errors.Manager().SetVariables(new FormatVariables);
    int line = 3;
    m_errors.Manager().SetVariable(String::FromLiteral("line"), RefVariant::Of(line), true);
    LF_ERROR("at line $line$");
    ASSERT_EQ(m_errors.Count(), 1u);
    EXPECT_NE(m_errors.Errors()[0].find("at line 3"), std::string::npos);
    m_errors.Manager().SetIntVariable(String::FromLiteral("line"), 4, false);
    LF_ERROR("$line$");
    EXPECT_NE(m_errors.Errors()[1].find(": 3\n"), std::string::npos);
    // An unknown name inside an error is a double error: the text is shown unformatted.
    LF_ERROR("at line $line$ of $file$");
    ASSERT_EQ(m_errors.Count(), 3u);
    EXPECT_NE(m_errors.Errors()[2].find(
                  "at line $line$ of $file$\n\nAdditional error occurred attempting to format error message!"),
        std::string::npos);
}
