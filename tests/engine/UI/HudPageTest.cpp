// The shipped HUD page over a real headless browser: what the engine sends the HUD reaches what the
// player sees. A probe added to the page's copy reports the page's state back as one message.
#include "BrowserTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class HudPageTest : public BrowserTest {
protected:
    // The shipped page with a probe that reports, every 50 ms once loaded, the tagline shown (or
    // "-"), whether the read-out shows, whether its graph has a bar, its systems and the output;
    // and as "HintProbe" the hint's text shown (or "-"), whether the credit title shows, and a
    // number of its own for each document the page loads as.
    void WriteProbedHud()
    {
        std::string page =
            TestSupport::ReadWholeFile(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/UI/Html/hud.htm");
        std::size_t end = page.find("</body>");
        ASSERT_NE(end, std::string::npos);
        page.insert(end,
            "<script>var documentNumber = String(Math.random());\n"
            "addEventListener('load', function () { setInterval(function () {\n"
            "  function shown(id) { return !document.getElementById(id).classList.contains('hidden'); }\n"
            "  var graph = document.getElementById('graph');\n"
            "  var drawn = graph.getContext('2d').getImageData(0, 0, graph.width, graph.height).data\n"
            "    .some(function (v, i) { return i % 4 == 3 && v > 0; });\n"
            "  SendMessage('Probe', shown('tagline') ? document.getElementById('tagline').textContent : '-',\n"
            "    shown('debug'), drawn, document.getElementById('systems').textContent + '|'\n"
            "    + document.getElementById('output').innerHTML);\n"
            "  SendMessage('HintProbe', shown('hint') ? document.getElementById('hint').textContent : '-',\n"
            "    shown('credits'), documentNumber);\n"
            "}, 50); });</script>\n");
        WritePage("hud.htm", page);
    }
    // Frames until the newest probe holds what want says.
    bool PumpUntilProbe(std::vector<Received>& probes, const std::function<bool(const Received&)>& want)
    {
        return Pump([&] { return !probes.empty() && want(probes.back()); });
    }
};

}

TEST_F(HudPageTest, TheTaglineAndTheDebugReadOutReachThePlayer)
{
    WriteProbedHud();
    Browser* browser = StartWithPage("hud.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& probes = Record(m_object, "Probe");
    // The first probe comes after the page's own listeners are in place.
    ASSERT_TRUE(Pump([&] { return !probes.empty(); })) << Reports();
    EXPECT_EQ(probes.back().texts, (std::vector<std::string>{"-", "false", "false", "|"}));

    Messager* messager = m_object->m_messager;
    String tagline = String::FromLiteral("Folded <light>");
    messager->Send(StringRange("DisplayTagline"), tagline);
    ASSERT_TRUE(PumpUntilProbe(probes, [](const Received& r) { return r.texts[0] != "-"; })) << Reports();
    EXPECT_EQ(probes.back().texts[0], "Folded <light>");

    // Shown, the read-out draws the frames' times as they come and lists the systems' times.
    messager->Send(StringRange("ToggleGraph"));
    ASSERT_TRUE(PumpUntilProbe(probes, [](const Received& r) { return r.texts[1] == "true" && r.texts[2] == "true"; }))
        << Reports();
    StringArray names;
    names.PushBack(String::FromLiteral("Gameplay"));
    names.PushBack(String::FromLiteral("UI"));
    Array<float> times;
    times.PushBack(1.5f);
    times.PushBack(0.25f);
    messager->Send(StringRange("SystemNames"), names);
    messager->Send(StringRange("SystemTimes"), times);
    String output = String::FromLiteral("<br />shader <b>broken</b>");
    messager->Send(StringRange("BrowserOutput"), output);
    ASSERT_TRUE(PumpUntilProbe(probes, [](const Received& r) {
        return r.texts[3].find("broken") != std::string::npos;
    })) << Reports();
    EXPECT_EQ(probes.back().texts[3], "Gameplay 1.50 ms\nUI 0.25 ms|<br>shader <b>broken</b>");
    messager->Send(StringRange("ToggleGraph"));
    ASSERT_TRUE(PumpUntilProbe(probes, [](const Received& r) { return r.texts[1] == "false"; })) << Reports();
}

// A refusal's reason or a death's shown over a tutorial's standing hint hands back to it when its
// time is up; hidden, both go; one shown over a shorter one does not bring the shorter back.
TEST_F(HudPageTest, AShortHintOverAStandingOneHandsBackToItWhenItsTimeIsUp)
{
    WriteProbedHud();
    Browser* browser = StartWithPage("hud.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& hints = Record(m_object, "HintProbe");
    ASSERT_TRUE(Pump([&] { return !hints.empty(); })) << Reports();
    const auto showing = [&](const char* text) {
        return Pump([&] { return !hints.empty() && hints.back().texts[0] == text; });
    };
    Messager* messager = m_object->m_messager;
    const auto display = [&](const char* text, float seconds) {
        String html = String::FromCString(text);
        messager->Send(StringRange("DisplayMessage"), html, seconds);
    };
    display("Standing", 9999999.0f);
    ASSERT_TRUE(showing("Standing")) << Reports();
    display("Passing", 0.3f);
    ASSERT_TRUE(showing("Passing")) << Reports();
    ASSERT_TRUE(showing("Standing")) << "the standing hint comes back";

    display("Passing", 0.3f);
    ASSERT_TRUE(showing("Passing")) << Reports();
    messager->Send(StringRange("HideMessage"));
    ASSERT_TRUE(showing("-")) << Reports();
    PumpFor(500);
    EXPECT_EQ(hints.back().texts[0], "-") << "hidden, the standing hint stays hidden";

    display("Short", 0.2f);
    display("Longer", 0.4f);
    ASSERT_TRUE(showing("Longer")) << Reports();
    const std::size_t from = hints.size();
    ASSERT_TRUE(showing("-")) << Reports();
    for (std::size_t i = from; i < hints.size(); ++i)
        EXPECT_NE(hints[i].texts[0], "Short") << "the shorter hint came back";
}

// A level begins with the HUD's page loading again, and its first frames send the credit title and
// the first hint before the page has loaded: the page that loads shows both, neither is lost.
TEST_F(HudPageTest, TheCreditsAndAHintSentWhileThePageLoadsAgainShowOnceItHasLoaded)
{
    WriteProbedHud();
    Browser* browser = StartWithPage("hud.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& hints = Record(m_object, "HintProbe");
    ASSERT_TRUE(Pump([&] { return !hints.empty(); })) << Reports();
    const std::string first = hints.back().texts[2];

    browser->LoadURL(browser->m_homepage);
    Messager* messager = m_object->m_messager;
    messager->Send(StringRange("DisplayHub0Credits"));
    String hint = String::FromLiteral("WASD to Move");
    float seconds = 6.0f;
    messager->Send(StringRange("DisplayMessage"), hint, seconds);
    ASSERT_TRUE(Pump([&] {
        const Received& last = hints.back();
        return last.texts[2] != first && last.texts[0] == "WASD to Move" && last.texts[1] == "true";
    })) << "the page loaded again shows "
        << hints.back().texts[0] << ", credits " << hints.back().texts[1] << "\n"
        << Reports();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
