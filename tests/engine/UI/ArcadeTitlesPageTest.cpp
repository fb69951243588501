// The shipped titles page of the hub's portals over a real headless browser: the titles of the
// levels the player has completed are marked, and only those.
#include "BrowserTestSupport.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

void TwoCompleted(PageValues& values)
{
    values.completedLevels.PushBack(String::FromLiteral("Level2"));
    values.completedLevels.PushBack(String::FromLiteral("Finale"));
    values.completedLevels.PushBack(String::FromLiteral("NoSuchTitle"));
}

}

TEST_F(BrowserTest, TheTitlesOfCompletedLevelsAreMarked)
{
    std::string page = TestSupport::ReadWholeFile(
        std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/UI/Html/arcade_titles.htm");
    std::size_t end = page.find("</body>");
    ASSERT_NE(end, std::string::npos);
    // Runs after the page's own start: the rows marked done, in page order.
    page.insert(end,
        "<script>addEventListener('load', function () {\n"
        "  SendMessage('Done', Array.prototype.map.call(document.querySelectorAll('.title.done'),\n"
        "    function (row) { return row.getAttribute('data-level'); }).join(','));\n"
        "});</script>\n");
    WritePage("arcade_titles.htm", page);
    SetPageValuesSource(&TwoCompleted);
    Browser* browser = StartWithPage("arcade_titles.htm", 512, 320);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& done = Record(m_object, "Done");
    ASSERT_TRUE(Pump([&] { return !done.empty(); })) << Reports();
    EXPECT_EQ(done[0].texts, std::vector<std::string>{"Level2,Finale"});
}
