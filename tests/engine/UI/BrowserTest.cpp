// Pages in a real headless browser: start-up and its failures, painting, the bridge both ways,
// input, load errors and the browser's death.
#include "BrowserTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "RecordingServer.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/Browser/PageSession.h"
#include "UI/ClientHandler.h"
#include "FileIO/FileChange.h"
#include "Input/InputMessages.h"
#include "Platform/Input/VirtualKeys.h"
#include "Platform/Window/WindowMessage.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"
#include "Resource/ResourceManager.h"
#include "UI/UI.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <mutex>
#include <thread>

using namespace Orlavane;
using FileTestSupport::ScopedEnvironment;

namespace {

// The BGRA pixel at (x, y) of an upload.
std::vector<int> Pixel(const RecordedUpload& upload, u32 x, u32 y)
{
    const u8* p = upload.pixels.data() + (std::size_t(y) * upload.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}

TEST_F(BrowserTest, WithoutABrowserEveryPageReportsAndFramesGoOn)
{
    ScopedEnvironment missing("LF_CHROMIUM", "/nonexistent/chromium-headless-shell");
    WriteBrowserPrototype("Page", "splash.htm", 800, 600);
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    GameObject* first = Create("Page", m_space, "First");
    GameObject* second = Create("Page", m_space, "Second");
    ASSERT_TRUE(first && second);
    m_object = first;
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        first->Get<Browser>()->HandleRawInput(0x0201, 0, 0);
    }
    EXPECT_EQ(m_errors.Count("CEF initialization failed."), 1u) << Reports();
    EXPECT_EQ(m_errors.Count("ERROR: FAILED TO CREATE BROWSER"), 2u) << Reports();
    EXPECT_FALSE(first->Get<Browser>()->HasPage());
}

TEST_F(BrowserTest, FramesRunThePageThroughItsActionListAndResendItsTextureOnce)
{
    WritePage("tick.htm", "<script>Listen('Update', function () { SendMessage('Tick'); });</script>");
    WritePrototype(
        "Bare", "    Browser = { homepage = \"Resources/Default/UI/Html/blank.htm\", width = 64, height = 64, },");
    Browser* browser = StartWithPage("tick.htm", 320, 240);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    GameObject* bare = Create("Bare", m_space, "Bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(m_errors.Count("No actionlist on this Browser!"), 1u) << Reports();
    auto& textures = Record(m_object, "SetDiffuseTexture");
    auto& updates = Record(m_object, "Update");
    auto& bareUpdates = Record(bare, "Update");
    auto& ticks = Record(m_object, "Tick");

    // The first frame only starts the clock; the texture comes again on the first step after it.
    Frame();
    EXPECT_TRUE(textures.empty());
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].texts, std::vector<std::string>{"<Texture>"});
    EXPECT_EQ(updates.size(), 5u);
    EXPECT_TRUE(bareUpdates.empty());
    // The page hears the engine's frames without anyone calling the browser.
    ASSERT_TRUE(Pump([&] { return !ticks.empty(); })) << Reports();
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
}

TEST_F(BrowserTest, APageOfAPausedSpaceHearsEveryFramesRealStep)
{
    Browser* browser = StartWithPage("blank.htm", 64, 64);
    ASSERT_TRUE(browser) << Reports();
    auto& updates = Record(m_object, "Update");
    TimeSpace* clock = m_space->Get<TimeSpace>();
    ASSERT_TRUE(clock);
    Frame(); // starts the clock
    clock->m_paused = true;
    updates.clear();
    std::vector<float> realSteps;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        realSteps.push_back(clock->m_realStep);
    }
    ASSERT_EQ(updates.size(), 3u);
    for (std::size_t i = 0; i < updates.size(); ++i) {
        EXPECT_GT(realSteps[i], 0.0f);
        EXPECT_NEAR(std::stof(updates[i].texts[0]), realSteps[i], realSteps[i] * 1e-5f)
            << "the page's step goes on while its space is paused";
    }
    EXPECT_EQ(clock->m_step, 0.0f);
}

TEST_F(BrowserTest, TheSplashPagePaintsItsStyledPartsAndTheBlankPageClearsItAtOnce)
{
    Browser* browser = StartWithPage("splash.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "SplashLoaded");
    // The blank page asked for as such, and by its address as the main menu asks for it.
    const std::pair<const char*, std::function<void()>> blanks[] = {
        {"the blank page", [&] { browser->LoadBlankPage(); }},
        {"its address", [&] { browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/blank.htm")); }},
    };
    for (const auto& [name, blank] : blanks) {
        SCOPED_TRACE(name);
        if (name != blanks[0].first) {
            loaded.clear();
            browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/splash.htm"));
        }
        ASSERT_TRUE(Pump([&] { return !loaded.empty() && !RecordingTexture::Uploads().empty(); })) << Reports();
        // The style sheet came through the request handler: the lantern's centre has its colour.
        ASSERT_TRUE(Pump([&] {
            const RecordedUpload& last = RecordingTexture::Uploads().back();
            return last.width == 800 && last.height == 600
                && Pixel(last, 400, 300) == std::vector<int>{40, 120, 200, 255};
        })) << Reports();
        EXPECT_FALSE(RecordingTexture::Uploads().back().mipmapped);

        // The splash's picture goes as the blank page is asked for, not when its first frame comes,
        // and no frame of the splash's that comes late brings it back: a menu left for another once
        // stayed over it for a moment, and the pause menu left for the main menu over the main menu.
        const std::size_t before = RecordingTexture::Uploads().size();
        blank();
        EXPECT_EQ(std::string(browser->GetCurrentPath().Range().View()), "Resources/Default/UI/Html/blank.htm");
        ASSERT_EQ(RecordingTexture::Uploads().size(), before + 1);
        EXPECT_EQ(Pixel(RecordingTexture::Uploads().back(), 400, 300)[3], 0);
        PumpFor(1000);
        for (std::size_t i = before; i < RecordingTexture::Uploads().size(); ++i)
            EXPECT_EQ(Pixel(RecordingTexture::Uploads()[i], 400, 300)[3], 0) << "upload " << i - before;
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A menu closed and opened again a few frames later, as a pause menu is: the blank page's document
// may come and load after the menu's own load was asked for, and neither its load event nor its
// frames are the menu's.
TEST_F(BrowserTest, APageLoadedFramesAfterTheBlankPageGetsItsMessagesAndShows)
{
    WritePage("menu.htm",
        "<script>Listen('Init', function () { document.body.style.background = 'rgb(40, 200, 40)';"
        " SendMessage('Inited'); });</script><body style='margin: 0'></body>");
    Browser* browser = StartWithPage("menu.htm", 320, 240);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& inited = Record(m_object, "Inited");
    ASSERT_TRUE(Pump([&] { return browser->GetPageListenerCount() == 1; })) << Reports();
    const auto green = [] {
        const auto& uploads = RecordingTexture::Uploads();
        return !uploads.empty() && Pixel(uploads.back(), 160, 120) == std::vector<int>{40, 200, 40, 255};
    };
    for (int frames : {0, 1, 2, 3, 4, 6, 8, 12, 16, 24}) {
        SCOPED_TRACE("menu asked for " + std::to_string(frames) + " frames after the blank page");
        const std::size_t before = inited.size();
        browser->LoadBlankPage();
        for (int i = 0; i < frames; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/menu.htm"));
        m_object->m_messager->Send(StringRange("Init"));
        EXPECT_TRUE(Pump([&] { return inited.size() > before; }, 15000)) << Reports();
        EXPECT_TRUE(Pump(green, 15000)) << Reports();
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A page whose load event never comes (a frame of it whose document is never closed), asked for
// over the blank page: its messages wait for Browser::LoadWaitSeconds of the page's clock, then
// reach the function it listens with, the log says so in one line, and its picture shows; both
// waited for good. The page's clock is stepped a tenth of a second a frame, whatever the wall clock
// does; what the browser does with the messages then takes the wall clock's time.
TEST_F(BrowserTest, APageThatNeverLoadsGetsItsMessagesAndShowsAfterTheLoadWait)
{
    WritePage("stalled.htm",
        "<body style='margin: 0; background: rgb(40, 200, 40)'><iframe id='never'></iframe>"
        "<script>var inner = document.getElementById('never').contentDocument; inner.open(); inner.write('.');\n"
        "addEventListener('load', function () { SendMessage('Loaded'); });\n"
        // After the frame's script context, whose making empties the page's listeners.
        "Listen('Note', function (v) { SendMessage('Heard', v); });</script></body>");
    Browser* browser = StartWithPage("blank.htm", 320, 240);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& heard = Record(m_object, "Heard");
    auto& loaded = Record(m_object, "Loaded");
    TimeSpace* clock = m_space->Get<TimeSpace>();
    u64 counter = Orlavane::Clock::Counter();
    double waited = 0.0;
    const auto tenthOfASecond = [&] {
        counter += Orlavane::Clock::Frequency() / 10;
        for (TimeSpace* space : m_engine->GetTimeSpaces())
            space->Update(counter, Orlavane::Clock::Frequency());
        waited += clock->m_realStep;
        Systems().Update();
        m_engine->GetObjectManager()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const auto told = [&] {
        std::size_t lines = 0;
        for (const std::string& line : m_errors.Lines())
            lines += line.find("stalled.htm has not loaded within 10 s of the game's clock") != std::string::npos;
        return lines;
    };
    const auto green = [](const RecordedUpload& upload) {
        return Pixel(upload, 160, 120) == std::vector<int>{40, 200, 40, 255};
    };
    tenthOfASecond();
    browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/stalled.htm"));
    waited = 0.0;
    // The page's script has run; its load event waits for the frame.
    while (browser->GetPageListenerCount() == 0 && waited < Browser::LoadWaitSeconds - 1.0)
        tenthOfASecond();
    ASSERT_EQ(browser->GetPageListenerCount(), 1u) << Reports();
    i32 value = 7;
    m_object->m_messager->Send(StringRange("Note"), value);
    // Up to the last frame before the wait is over.
    while (waited < Browser::LoadWaitSeconds - 0.15) {
        tenthOfASecond();
        ASSERT_EQ(told(), 0u) << "after " << waited << " s";
    }
    EXPECT_TRUE(heard.empty());
    for (const RecordedUpload& upload : RecordingTexture::Uploads())
        EXPECT_FALSE(green(upload)) << "the page showed while it loaded";
    tenthOfASecond();
    EXPECT_EQ(told(), 1u) << Reports();
    ASSERT_TRUE(Pump([&] {
        return !heard.empty() && !RecordingTexture::Uploads().empty() && green(RecordingTexture::Uploads().back());
    })) << Reports();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].texts, std::vector<std::string>{"7"});
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(told(), 1u) << Reports();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// Spoils the browser's next answers that carry a picture, as it now and then does by itself: the
// picture left out (it failed to capture one) or the whole answer never coming. The filter shares
// the state, since an answer on its way may still run it after the fault is gone.
class FrameFault {
public:
    enum class Kind { noPicture, noAnswer };

    FrameFault()
    {
        PageSession::SetFrameAnswerFilter([state = m_state](Json& answer) { return state->Pass(answer); });
    }
    ~FrameFault() { PageSession::SetFrameAnswerFilter({}); }
    FrameFault(const FrameFault&) = delete;
    FrameFault& operator=(const FrameFault&) = delete;

    void Arm(Kind kind, int answers)
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->kind = kind;
        m_state->left = answers;
        m_state->spoiled = 0;
    }
    int Spoiled() const
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        return m_state->spoiled;
    }

private:
    struct State {
        bool Pass(Json& answer)
        {
            std::lock_guard<std::mutex> hold(lock);
            auto result = answer.find("result");
            if (left == 0 || result == answer.end() || !result->is_object() || !result->contains("screenshotData"))
                return true;
            --left;
            ++spoiled;
            result->erase("screenshotData");
            return kind == Kind::noPicture;
        }

        std::mutex lock;
        Kind kind = Kind::noPicture;
        int left = 0;
        int spoiled = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

TEST_F(BrowserTest, AStillPageGetsItsPictureWhenTheBrowserLeavesItOutOrNeverAnswers)
{
    // Nothing on the page changes by itself: only asking again brings a picture.
    WritePage("still.htm",
        "<script>Listen('Paint', function (colour) { document.body.style.background = colour; });"
        "</script><body style='margin: 0; background: rgb(0, 0, 160)'></body>");
    WriteBrowserPrototype("Still", "still.htm", 320, 240);
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    FrameFault fault;
    struct Case {
        const char* name;
        FrameFault::Kind kind;
        int answers;
    };
    const Case cases[] = {
        {"pictures left out", FrameFault::Kind::noPicture, 3},
        {"an answer that never comes", FrameFault::Kind::noAnswer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fault.Arm(c.kind, c.answers);
        m_object = Create("Still", m_space, "Still");
        ASSERT_TRUE(m_object);
        Browser* browser = m_object->Get<Browser>();
        ASSERT_TRUE(browser->HasPage()) << Reports();
        auto shows = [&](std::vector<int> bgra) {
            return [&, bgra] {
                const BgraImage& frame = browser->GetLastFrame();
                return frame.width == 320 && frame.height == 240
                    && std::vector<int>(
                           frame.pixels.begin() + (120 * 320 + 160) * 4, frame.pixels.begin() + (120 * 320 + 161) * 4)
                    == bgra;
            };
        };
        ASSERT_TRUE(Pump([&] {
            return shows({160, 0, 0, 255})() && browser->GetPageListenerCount() == 1;
        })) << Reports();
        EXPECT_EQ(fault.Spoiled(), c.answers);

        // The same once the page has shown: the change still comes through.
        fault.Arm(c.kind, c.answers);
        String red = String::FromLiteral("rgb(160, 0, 0)");
        m_object->m_messager->Send(StringRange("Paint"), red);
        ASSERT_TRUE(Pump(shows({0, 0, 160, 255}))) << Reports();
        EXPECT_EQ(fault.Spoiled(), c.answers);

        fault.Arm(c.kind, 0);
        m_engine->GetObjectManager()->Destroy(m_object->GetHandle());
        m_engine->GetObjectManager()->Update();
        m_object = nullptr;
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// Reading a picture back and encoding it costs the browser far more than drawing the frame: a page
// that stands still goes on getting every frame but no picture, and whatever changes it (a message
// from the game, the player's input, the page itself) shows with the frame that draws the change.
TEST_F(BrowserTest, AStillPageIsNotCapturedAndEveryChangeShowsWithTheFrameThatDrawsIt)
{
    WritePage("still.htm",
        "<script>Listen('Paint', function (colour) { document.body.style.background = colour;"
        " SendMessage('Painted'); });"
        "Listen('PaintLater', function (colour) { setTimeout(function () {"
        " document.body.style.background = colour; SendMessage('Painted'); }, 500); });"
        "addEventListener('mousedown', function () { document.body.style.background = 'rgb(160, 160, 0)';"
        " SendMessage('Painted'); });"
        "</script><body style='margin: 0; background: rgb(0, 0, 160)'></body>");
    Browser* browser = StartWithPage("still.htm", 320, 240);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    struct Answers {
        std::atomic<int> all{0};
        std::atomic<int> pictures{0};
    };
    struct CountAnswers {
        CountAnswers()
        {
            PageSession::SetFrameAnswerFilter([answers = answers](Json& answer) {
                ++answers->all;
                auto result = answer.find("result");
                if (result != answer.end() && result->is_object() && result->contains("screenshotData"))
                    ++answers->pictures;
                return true;
            });
        }
        ~CountAnswers() { PageSession::SetFrameAnswerFilter({}); }
        std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    } count;
    Answers& answers = *count.answers;
    auto centre = [&] {
        const BgraImage& frame = browser->GetLastFrame();
        if (frame.width != 320 || frame.height != 240)
            return std::vector<int>();
        auto at = frame.pixels.begin() + (120 * 320 + 160) * 4;
        return std::vector<int>(at, at + 4);
    };
    ASSERT_TRUE(Pump([&] {
        return centre() == std::vector<int>{160, 0, 0, 255} && browser->GetPageListenerCount() == 2;
    })) << Reports();

    // Once the page has settled, its frames go on and none brings a picture.
    // Counted in frames answered, not in time: a loaded machine answers fewer a second.
    auto stillFrames = [&] {
        const int frames = answers.all;
        const int pictures = answers.pictures;
        const std::size_t uploads = RecordingTexture::Uploads().size();
        return Pump([&] { return answers.all - frames > 5; }) && answers.pictures == pictures
            && RecordingTexture::Uploads().size() == uploads;
    };
    bool still = false;
    for (int attempt = 0; attempt < 5 && !still; ++attempt)
        still = stillFrames();
    EXPECT_TRUE(still) << answers.pictures << " pictures in " << answers.all << " frames";

    // Each change's picture comes within two frames of the moment the engine heard that the page
    // made it: a frame already on its way may come first, and the next one draws the change and
    // brings its picture, the first since the page stood still. (How soon a message or a click
    // reaches the page is the bridge's and the input's matter, and how soon a picture is decoded the
    // decoding thread's: on a loaded machine or under a sanitizer each takes frames of its own.)
    auto& painted = Record(m_object, "Painted");
    struct Case {
        const char* name;
        std::function<void()> cause;
        std::vector<int> bgra;
    };
    const Case cases[] = {
        {"a message from the game",
            [&] {
                String red = String::FromLiteral("rgb(160, 0, 0)");
                m_object->m_messager->Send(StringRange("Paint"), red);
            },
            {0, 0, 160, 255}},
        {"the player's click", [&] { browser->HandleRawInput(0x0201, 0, 0); }, {0, 160, 160, 255}},
        {"the page itself, long after the message that asked it to",
            [&] {
                String green = String::FromLiteral("rgb(0, 160, 0)");
                m_object->m_messager->Send(StringRange("PaintLater"), green);
            },
            {0, 160, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PumpFor(200);
        painted.clear();
        const int picturesBefore = answers.pictures;
        c.cause();
        ASSERT_TRUE(Pump([&] { return !painted.empty(); })) << Reports();
        const int framesBefore = answers.all;
        ASSERT_TRUE(Pump([&] { return answers.pictures > picturesBefore; })) << Reports();
        EXPECT_LE(answers.all - framesBefore, 2);
        EXPECT_TRUE(Pump([&] { return centre() == c.bgra; })) << Reports();
    }
    browser->HandleRawInput(0x0202, 0, 0);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserTest, APageIsAskedForAtMostSixtyFramesASecondHoweverFastTheLoopRuns)
{
    // Every frame of this page has something new; a small page answers in a few milliseconds, so
    // a loop without a limit would ask for hundreds a second.
    WritePage("spin.htm",
        "<body style='margin: 0'><script>var n = 0; (function spin() { document.body.style.background ="
        " 'rgb(' + (++n % 256) + ', 0, 0)'; requestAnimationFrame(spin); })();</script></body>");
    Browser* browser = StartWithPage("spin.htm", 64, 64);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    // Counts every begin-frame answer, one per frame asked, until the test ends.
    struct AnswerCount {
        AnswerCount()
        {
            PageSession::SetFrameAnswerFilter([answers = answers](Json&) {
                ++*answers;
                return true;
            });
        }
        ~AnswerCount() { PageSession::SetFrameAnswerFilter({}); }
        std::shared_ptr<std::atomic<int>> answers = std::make_shared<std::atomic<int>>(0);
    } count;
    std::atomic<int>& answers = *count.answers;
    ASSERT_TRUE(Pump([&] { return browser->GetLastFrame().width == 64; })) << Reports();

    const int before = answers;
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(2))
        Frame();
    const int asked = answers - before;
    const double beats = std::chrono::duration<double>(Clock::now() - start) / Browser::FrameInterval;
    // A beat begun in the window asks once, and one answer may be to a frame asked before it.
    EXPECT_LE(asked, static_cast<int>(beats) + 2);
    EXPECT_GT(asked, 0) << "the page's frames go on";
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserTest, PageMessagesReachTheEngineOnTheNextUpdateWithTheirValues)
{
    WritePage("send.htm",
        "<script>addEventListener('load', () => {\n"
        "  SendMessage('Jump');\n"
        "  SendMessage('Five', 1, 2.5, 'a', true, null);\n"
        "  SendMessage('Four', 1, 2.5, 'a', true);\n"
        "  SendMessage('Nested', [1, [2, 'b']], null, 3000000000, -7);\n"
        "  SendMessage('Text', 'h\\u00e9 \\u6f22 \\ud83c\\udfee');\n"
        "  SendMessageToEngine('Global', 4);\n"
        "});</script>");
    Browser* browser = StartWithPage("send.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& jump = Record(m_object, "Jump");
    auto& five = Record(m_object, "Five");
    auto& four = Record(m_object, "Four");
    auto& nested = Record(m_object, "Nested");
    auto& text = Record(m_object, "Text");
    auto& global = Record(Engine::Instance(), "Global");
    ASSERT_TRUE(Pump([&] { return !global.empty(); })) << Reports();
    ASSERT_EQ(jump.size(), 1u);
    EXPECT_TRUE(jump[0].types.empty());
    EXPECT_TRUE(five.empty()) << "five values exceed four";
    ASSERT_EQ(four.size(), 1u);
    EXPECT_EQ(four[0].types, (std::vector<std::string>{"int", "double", "String", "bool"}));
    EXPECT_EQ(four[0].texts, (std::vector<std::string>{"1", "2.5", "a", "true"}));
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].texts, (std::vector<std::string>{"[1 [2 b]]", "0", "3e+09", "-7"}));
    EXPECT_EQ(nested[0].types[2], "double");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].texts[0], "h\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x8f\xae");
    EXPECT_EQ(global[0].texts, (std::vector<std::string>{"4"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserTest, PageListenersGetEngineMessagesAndEngineValuesComeBackWhole)
{
    WritePage("listen.htm",
        "<script>\n"
        "Listen('Echo', function (v) { SendMessage('Echoed', v); });\n"
        "Listen('Pair', function (a, b) { SendMessage('GotPair', a, b); });\n"
        "Listen('TooMany', function (a, b, c, d, e) { SendMessage('Wrong'); });\n"
        "Listen('Again', function (v) { SendMessage('Wrong'); });\n"
        "Listen('Again', function (v, w) { SendMessage('Relistened', v, typeof w); });\n"
        "Listen('Short', function (a, b) { SendMessage('GotShort', String(a), typeof b); });\n"
        "Listen('Sizes', function () { SendMessage('Size', GetWidth(), GetHeight(), GetHost(),"
        " GetDownloaded()); });\n"
        "SendMessage('Ready');\n"
        "</script>");
    Browser* browser = StartWithPage("listen.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& ready = Record(m_object, "Ready");
    auto& echoed = Record(m_object, "Echoed");
    auto& pair = Record(m_object, "GotPair");
    auto& wrong = Record(m_object, "Wrong");
    auto& size = Record(m_object, "Size");
    auto& relistened = Record(m_object, "Relistened");
    auto& shortened = Record(m_object, "GotShort");
    ASSERT_TRUE(Pump([&] { return !ready.empty(); })) << Reports();
    EXPECT_EQ(m_errors.Count("Unsupported number of arguments for javascript listener callback: 5"), 1u) << Reports();
    m_errors.Clear();

    Messager* messager = m_object->m_messager;
    IVector2 vector(3, -4);
    messager->Send(StringRange("Echo"), vector);
    String utf8 = String::FromCString("\xc3\xa9\xe6\xbc\xa2");
    messager->Send(StringRange("Echo"), utf8);
    i32 one = 1;
    float half = 0.5f;
    messager->Send(StringRange("Pair"), one, half);
    messager->Send(StringRange("TooMany"), one);
    messager->Send(StringRange("Sizes"));
    // The newer function of more parameters is called with what the message carries.
    messager->Send(StringRange("Again"), one);
    ASSERT_TRUE(Pump([&] {
        return echoed.size() == 2 && pair.size() == 1 && size.size() == 1 && relistened.size() == 1;
    })) << Reports();
    EXPECT_EQ(relistened[0].texts, (std::vector<std::string>{"1", "undefined"}));
    EXPECT_EQ(echoed[0].types[0], "IVector2");
    EXPECT_EQ(echoed[0].texts[0], "3,-4");
    EXPECT_EQ(echoed[1].texts[0], "\xc3\xa9\xe6\xbc\xa2");
    EXPECT_EQ(pair[0].texts, (std::vector<std::string>{"1", "0.5"}));
    EXPECT_EQ(size[0].texts, (std::vector<std::string>{"1280", "720", "", "[]"}));
    EXPECT_TRUE(wrong.empty());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    // A message short of the function's values is reported and still calls it; the values it does
    // not carry read as undefined.
    messager->Send(StringRange("Short"), one);
    messager->Send(StringRange("Short"));
    ASSERT_TRUE(Pump([&] { return shortened.size() == 2; })) << Reports();
    EXPECT_EQ(shortened[0].texts, (std::vector<std::string>{"1", "undefined"}));
    EXPECT_EQ(shortened[1].texts, (std::vector<std::string>{"undefined", "undefined"}));
    EXPECT_EQ(m_errors.Count("Function argument mismatch. Expected 2 arguments. (1 + message name)"), 2u) << Reports();
    EXPECT_EQ(m_errors.Count(), 2u) << Reports();

    // A reload drops the page's listeners: the message finds no page function any more.
    browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/blank.htm"));
    ASSERT_TRUE(Pump([&] { return browser->GetPageListenerCount() == 0; })) << Reports();
    messager->Send(StringRange("Echo"), vector);
    PumpFor(300);
    EXPECT_EQ(echoed.size(), 2u);
}

// Messages sent while the page loads again wait for the new document: each reaches it once, in the
// order sent, whether it listens as its script runs or from its load event; what it does not listen
// for is dropped once it has loaded.
TEST_F(BrowserTest, MessagesForAPageOnItsWayReachItOnceItHasLoadedInOrderOnce)
{
    WritePage("later.htm",
        "<script>\n"
        "var documentNumber = String(Math.random());\n"
        "Listen('Early', function (v) { SendMessage('Heard', 'early ' + v, documentNumber); });\n"
        "addEventListener('load', function () {\n"
        "  Listen('Note', function (v) { SendMessage('Heard', 'note ' + v, documentNumber); });\n"
        "  SendMessage('Ready', documentNumber);\n"
        "});\n"
        "</script>");
    Browser* browser = StartWithPage("later.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& ready = Record(m_object, "Ready");
    auto& heard = Record(m_object, "Heard");
    ASSERT_TRUE(Pump([&] { return !ready.empty(); })) << Reports();
    Messager* messager = m_object->m_messager;
    i32 value = 0;
    messager->Send(StringRange("Note"), value);
    ASSERT_TRUE(Pump([&] { return heard.size() == 1; })) << Reports();
    heard.clear();

    browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/later.htm"));
    std::vector<std::string> sent;
    const auto send = [&](const char* name, i32 number) {
        messager->Send(StringRange(name), number);
        sent.push_back((std::string(name) == "Note" ? "note " : "early ") + std::to_string(number));
    };
    send("Note", 1);
    send("Early", 2);
    send("Note", 3);
    // A frame or two into the load: the old document may still be there, the new one not yet.
    Frame();
    send("Note", 4);
    Frame();
    send("Early", 5);
    ASSERT_TRUE(Pump([&] { return ready.size() == 2 && heard.size() >= sent.size(); })) << Reports();
    PumpFor(300);
    std::vector<std::string> got;
    for (const Received& r : heard) {
        got.push_back(r.texts[0]);
        EXPECT_EQ(r.texts[1], ready.back().texts[0]) << r.texts[0] << " reached the document that went";
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

namespace {

int g_hostNumber = 0;

void NumberedHost(PageValues& values)
{
    values.host = String::FromCString(("host" + std::to_string(g_hostNumber)).c_str());
}

}

// The engine's values change as pages load (a level begun, a save read): every page loaded meanwhile
// still has its bridge, so each can say that it loaded.
TEST_F(BrowserTest, PagesLoadedWhileTheEngineValuesChangeKeepTheirBridge)
{
    WritePage("hello.htm", "<script>SendMessage('Hello', GetHost());</script>");
    g_hostNumber = 0;
    SetPageValuesSource(&NumberedHost);
    Browser* browser = StartWithPage("hello.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& hello = Record(m_object, "Hello");
    ASSERT_TRUE(Pump([&] { return hello.size() == 1; })) << Reports();
    for (std::size_t load = 1; load <= 20; ++load) {
        SCOPED_TRACE(load);
        browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/hello.htm"));
        ++g_hostNumber;
        ASSERT_TRUE(Pump([&] { return hello.size() == load + 1; }, 20000)) << Reports();
    }
    // Once the values stay, the next page begins with the newest.
    PumpFor(200);
    browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/hello.htm"));
    ASSERT_TRUE(Pump([&] { return hello.size() == 22; })) << Reports();
    EXPECT_EQ(hello.back().texts, (std::vector<std::string>{"host20"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserTest, HostileBridgeCallsAreReportedAndEndTheCall)
{
    WritePage("hostile.htm",
        "<script>\n"
        "let deep = []; for (let i = 0; i < 10000; ++i) deep = [deep];\n"
        "SendMessage(42, 'x');\n"
        "SendMessage();\n"
        "SendMessage('Object', {a: 1});\n"
        "SendMessage('Undefined', undefined);\n"
        "SendMessage('Huge', 'x'.repeat(10 * 1024 * 1024));\n"
        "SendMessage('Deep', deep);\n"
        "Listen('Short');\n"
        "Listen(7, function () {});\n"
        "Listen('NoFunction', 3);\n"
        "SendMessage('Done');\n"
        "</script>");
    Browser* browser = StartWithPage("hostile.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& done = Record(m_object, "Done");
    auto& object = Record(m_object, "Object");
    auto& huge = Record(m_object, "Huge");
    auto& deep = Record(m_object, "Deep");
    ASSERT_TRUE(Pump([&] { return !done.empty(); })) << Reports();
    EXPECT_TRUE(object.empty() && huge.empty() && deep.empty());
    const std::pair<const char*, std::size_t> expected[] = {
        {"First argument of SendMessage must be a string.", 2},
        {"Unsupported V8Value to Variant conversion.", 2},
        {"nests arrays deeper than 32", 1},
        {"more than 1 MiB", 1},
        {"Invalid argument count for javascript Listen(): 1 Should be 2.", 1},
        {"First argument of Listen must be a string.", 1},
        {"The second argument of Listen must be a function.", 1},
    };
    for (const auto& [text, count] : expected)
        EXPECT_EQ(m_errors.Count(text), count) << text << "\n" << Reports();
}

TEST_F(BrowserTest, APagePictureHeldOnlyAsTheBytesOfItsTextureIsServed)
{
    // As from a packed archive: the picture is a texture made from bytes, with no file on disk.
    TestSupport::WriteWholeFile(m_dir / "Resources/Extensions.ext",
        "Extensions = {\n  .trr = TrrResource,\n  .htm = TextResource,\n  .png = Texture,\n}\n");
    WritePage("picture.htm",
        "<img src='Packed.png' onload=\"SendMessage('Image', this.naturalWidth, this.naturalHeight)\""
        " onerror=\"SendMessage('Image', -1, -1)\">");
    WriteBrowserPrototype("Page", "picture.htm", 800, 600);
    StartSystems();
    const std::string png =
        TestSupport::ReadWholeFile(std::string(LF_SOURCE_DIR) + "/Resources/Default/Textures/NormalColors.png");
    ResourceManager::Instance()->AddResource(String::FromLiteral("Default/UI/Html/Packed.png"), StringRange(png));
    ASSERT_FALSE(std::filesystem::exists(m_dir / "Resources/Default/UI/Html/Packed.png"));
    m_space = Create("UISpace", nullptr, "UISpace");
    m_object = Create("Page", m_space, "Page");
    auto& image = Record(m_object, "Image");
    ASSERT_TRUE(Pump([&] { return !image.empty(); })) << Reports();
    EXPECT_EQ(image[0].texts, (std::vector<std::string>{"1024", "32"}));
}

// A page part that neither the resources nor the folders the pages may read hold is named once,
// and the page goes on without it: its own error handlers run, and a file outside is not served.
TEST_F(BrowserTest, AMissingOrOutsidePagePartIsNamedAndThePageGoesOn)
{
    TestSupport::WriteWholeFile(m_dir / "Elsewhere/secret.js", "SendMessage('Leaked');");
    WritePage("parts.htm",
        "<img src='Gone.png' onerror=\"SendMessage('Gone', 'png')\">"
        "<script src='../../../../Elsewhere/secret.js' onerror=\"SendMessage('Gone', 'outside')\"></script>");
    Browser* browser = StartWithPage("parts.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& gone = Record(m_object, "Gone");
    auto& leaked = Record(m_object, "Leaked");
    ASSERT_TRUE(Pump([&] { return gone.size() == 2; })) << Reports();
    EXPECT_TRUE(leaked.empty());
    EXPECT_EQ(m_errors.Count("The page part "), 2u) << Reports();
    EXPECT_EQ(m_errors.Count("/Resources/Default/UI/Html/Gone.png is neither a resource"), 1u) << Reports();
    EXPECT_EQ(m_errors.Count("/Elsewhere/secret.js is neither a resource"), 1u) << Reports();
}

TEST_F(BrowserTest, PagesOfOtherHostsGetNoBridge)
{
    TestSupport::TempDir served;
    // The remote page tells the server what it found, once it has tried to send.
    TestSupport::WriteWholeFile(served / "remote.htm",
        "<script>try { SendMessage('Remote'); } catch (e) {}"
        "new Image().src = '/found/' + typeof SendMessage + '-' + typeof __lanternfoldBridge;</script>");
    TestSupport::RecordingServer server(served.Path());
    ASSERT_TRUE(server.Running());
    WritePage("local.htm", "<script>SendMessage('Local');</script>");
    Browser* browser = StartWithPage("local.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& local = Record(m_object, "Local");
    auto& remote = Record(m_object, "Remote");
    ASSERT_TRUE(Pump([&] { return !local.empty(); })) << Reports();
    browser->LoadURL(String::FromRange(StringRange(server.Url("/files/remote.htm"))));
    EXPECT_EQ(server.NextRequest(), "GET /files/remote.htm");
    std::string found;
    while ((found = server.NextRequest()).rfind("GET /found/", 0) != 0 && !found.empty()) {}
    EXPECT_EQ(found, "GET /found/undefined-undefined");
    // A message sent before the finding would have arrived by the next frames.
    Frame();
    Frame();
    EXPECT_TRUE(remote.empty());
}

TEST_F(BrowserTest, ClicksAndKeysReachThePageAtTheirViewPoints)
{
    static ViewSizes pillarbox{{1280, 720}, {1280, 720}, {960, 720}, true};
    SetViewSizesSource([] { return pillarbox; });
    WritePage("input.htm",
        "<script>\n"
        "addEventListener('mousedown', e => SendMessage('Down', e.clientX, e.clientY, e.button));\n"
        "addEventListener('mouseup', e => SendMessage('Up', e.clientX, e.clientY));\n"
        "addEventListener('mousemove', e => SendMessage('Move', e.clientX, e.clientY));\n"
        "addEventListener('keydown', e => SendMessage('KeyDown', e.key));\n"
        "addEventListener('keyup', e => SendMessage('KeyUp', e.key));\n"
        "addEventListener('load', () => SendMessage('Ready'));\n"
        "</script>");
    Browser* browser = StartWithPage("input.htm", 0, 0);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& ready = Record(m_object, "Ready");
    auto& down = Record(m_object, "Down");
    auto& up = Record(m_object, "Up");
    auto& move = Record(m_object, "Move");
    auto& keys = Record(m_object, "KeyDown");
    auto& keyUps = Record(m_object, "KeyUp");
    ASSERT_TRUE(Pump([&] { return !ready.empty(); })) << Reports();

    const u32 point = (360u << 16) | 640u;
    browser->HandleRawInput(0x0201, 0, point);
    browser->HandleRawInput(0x0202, 0, point);
    ASSERT_TRUE(Pump([&] { return !down.empty() && !up.empty(); })) << Reports();
    EXPECT_EQ(down[0].texts, (std::vector<std::string>{"480", "360", "0"}));

    // Ten moves in one frame reach the page as one, at the first one's place.
    PumpFor(200);
    move.clear();
    for (u32 i = 0; i < 10; ++i)
        browser->HandleRawInput(0x0200, 0, (100u << 16) | (300u + i));
    ASSERT_TRUE(Pump([&] { return !move.empty(); })) << Reports();
    PumpFor(200);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].texts, (std::vector<std::string>{"140", "100"}));

    // Shift + click: the press is held back, the release goes.
    down.clear();
    up.clear();
    browser->HandleRawInput(0x0201, 0x0004, point);
    browser->HandleRawInput(0x0202, 0x0004, point);
    ASSERT_TRUE(Pump([&] { return !up.empty(); })) << Reports();
    EXPECT_TRUE(down.empty());

    // Pad A: pressed gives the key-down, released the key-up.
    browser->HandleGamepadInput(10, true);
    ASSERT_TRUE(Pump([&] { return !keys.empty(); })) << Reports();
    EXPECT_TRUE(keyUps.empty());
    browser->HandleGamepadInput(10, false);
    ASSERT_TRUE(Pump([&] { return !keyUps.empty(); })) << Reports();
    EXPECT_EQ(keys[0].texts[0], "Enter");
    EXPECT_EQ(keyUps[0].texts[0], "Enter");
}

// A text field takes what a player types through the engine's key path (the window's messages as
// "RawInput" on the engine): characters, Backspace and Delete, the caret keys, Ctrl+A to select
// all, and a copy pasted back. The field's text and caret are read after each step.
TEST_F(BrowserTest, ATextFieldTakesTypingDeletingSelectingAndTheCaret)
{
    WritePage("field.htm",
        "<input id=f autofocus>\n"
        "<script>\n"
        "Listen('Read', () => SendMessage('Field', f.value, f.selectionStart, f.selectionEnd));\n"
        "addEventListener('load', () => { f.focus(); SendMessage('Ready'); });\n"
        "</script>");
    Browser* browser = StartWithPage("field.htm", 400, 100);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& ready = Record(m_object, "Ready");
    auto& field = Record(m_object, "Field");
    ASSERT_TRUE(Pump([&] { return !ready.empty(); })) << Reports();

    // What the window makes of one key: its press, the character text input gives (none while
    // Control is held; Backspace's own from the key), its release.
    Messager* engine = GetMessager(Engine::Instance());
    auto send = [&](u32 message, u32 wParam, u32 lParam) {
        engine->Send(StringRange(InputMessages::RawInput), message, wParam, lParam);
    };
    constexpr u32 Pressed = 0x00000001;
    constexpr u32 Released = 0xC0000001;
    auto key = [&](u32 code, u32 character) {
        send(WindowMessage::KeyDown, code, Pressed);
        if (character)
            send(WindowMessage::Char, character, Pressed);
        send(WindowMessage::KeyUp, code, Released);
    };
    auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            key(static_cast<u32>(std::toupper(static_cast<unsigned char>(*c))), static_cast<u32>(*c));
    };
    auto control = [&](u32 code) {
        send(WindowMessage::KeyDown, VirtualKeyCode::Control, Pressed);
        key(code, 0);
        send(WindowMessage::KeyUp, VirtualKeyCode::Control, Released);
    };
    // Keys and the page's messages travel apart: the field is read until it shows what is
    // expected, or what it last showed.
    using Texts = std::vector<std::string>;
    auto expectField = [&](const Texts& expected, const char* why = "") {
        Texts last;
        Pump(
            [&] {
                std::size_t before = field.size();
                m_object->m_messager->Send(StringRange("Read"));
                if (!Pump([&] { return field.size() > before; }))
                    return true;
                last = field.back().texts;
                return last == expected;
            },
            20000);
        EXPECT_EQ(last, expected) << why;
    };
    constexpr u32 End = 0x23, Home = 0x24, Delete = 0x2E;

    type("host1");
    expectField({"host1", "5", "5"});
    key(VirtualKeyCode::Back, VirtualKeyCode::Back);
    expectField({"host", "4", "4"}, "Backspace takes one character");
    key(VirtualKeyCode::Left, 0);
    key(VirtualKeyCode::Left, 0);
    type(":");
    expectField({"ho:st", "3", "3"}, "typed at the caret");
    key(Home, 0);
    key(Delete, 0);
    expectField({"o:st", "0", "0"});
    key(End, 0);
    expectField({"o:st", "4", "4"});
    control('A');
    expectField({"o:st", "0", "4"}, "Ctrl+A selects the whole text");
    control('C');
    type("x");
    expectField({"x", "1", "1"}, "typing replaces the selection");
    control('V');
    expectField({"xo:st", "5", "5"}, "the copied text pastes at the caret");
    control('A');
    key(VirtualKeyCode::Back, VirtualKeyCode::Back);
    expectField({"", "0", "0"});
}

TEST_F(BrowserTest, ADropDownListOpensInsideThePagesPicture)
{
    // Green choices under a list at the top left; the page is black elsewhere.
    WritePage("select.htm",
        "<body style='margin:0;background:#000'>"
        "<select id=s style='position:absolute;left:10px;top:10px;width:200px;height:30px'>"
        "<option style='background:#0f0;color:#0f0'>one</option><option style='background:#0f0;color:#0f0'>two</option>"
        "</select><script>addEventListener('load', () => SendMessage('Ready'));"
        "s.addEventListener('mousedown', () => SendMessage('Clicked'));</script></body>");
    Browser* browser = StartWithPage("select.htm", 400, 300);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& ready = Record(m_object, "Ready");
    auto& clicked = Record(m_object, "Clicked");
    // "Ready" can come before the first picture does.
    ASSERT_TRUE(Pump([&] { return !ready.empty() && !RecordingTexture::Uploads().empty(); })) << Reports();
    auto greenBelowTheList = [] {
        const RecordedUpload& last = RecordingTexture::Uploads().back();
        int green = 0;
        for (u32 y = 45; y < 100 && y < last.height; ++y)
            for (u32 x = 20; x < 200 && x < last.width; ++x) {
                std::vector<int> p = Pixel(last, x, y); // BGRA
                green += p[1] > 200 && p[0] < 80 && p[2] < 80;
            }
        return green;
    };
    EXPECT_EQ(greenBelowTheList(), 0) << "closed";
    browser->HandleRawInput(0x0201, 0, (25u << 16) | 50u);
    browser->HandleRawInput(0x0202, 0, (25u << 16) | 50u);
    ASSERT_TRUE(Pump([&] { return !clicked.empty(); })) << Reports();
    EXPECT_TRUE(Pump([&] { return greenBelowTheList() > 1000; })) << "the open list's choices are in the picture";
}

TEST_F(BrowserTest, AFailedLoadAlertsTheBrowsersErrorCodeAndShowsTheMainMenu)
{
    TestSupport::TempDir served;
    TestSupport::RecordingServer server(served.Path());
    ASSERT_TRUE(server.Running());
    struct Case {
        std::string url;
        const char* alert;
    };
    const Case cases[] = {
        {TestSupport::RefusedUrl("/level"), "Page dialog: Failed to connect to server. (Error: -102)"},
        {server.Url("/hangup"), "Page dialog: Failed to connect to server. (Error: -324)"},
    };
    WritePage("main_menu.htm", "<script>SendMessage('MainMenuLoaded');</script>");
    Browser* browser = StartWithPage("blank.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& menu = Record(m_object, "MainMenuLoaded");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        menu.clear();
        browser->LoadURL(String::FromRange(StringRange(c.url)));
        ASSERT_TRUE(Pump([&] { return !menu.empty(); })) << Reports();
        bool alerted = false;
        for (const std::string& line : m_errors.Lines())
            alerted |= line.find(c.alert) != std::string::npos;
        EXPECT_TRUE(alerted) << Reports();
        EXPECT_NE(browser->GetPageAddress().find("/Resources/Default/UI/Html/main_menu.htm"), std::string::npos);
    }
}

TEST_F(BrowserTest, AFailedLoadsAlertIsShownToThePlayerWhoClosesIt)
{
    // The box is a real window of the display; the player's Return closes it.
    ScopedEnvironment shown("LF_TEST", nullptr);
    std::atomic<int> found{-1};
    std::thread player([&] {
        // The box's window is looked for by its title and answered once it is up, within a bound.
        found = std::system(R"(for i in $(seq 600); do
                id=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Lanternfold page".*/\1/p' | head -n 1)
                if [ -n "$id" ]; then sleep 0.5; xdotool key --window "$id" Return 2>/dev/null; exit $?; fi
                sleep 0.2
            done; exit 1)");
    });
    WritePage("main_menu.htm", "<script>SendMessage('MainMenuLoaded');</script>");
    Browser* browser = StartWithPage("blank.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& menu = Record(m_object, "MainMenuLoaded");
    browser->LoadURL(String::FromRange(StringRange(TestSupport::RefusedUrl("/level"))));
    bool menuShown = Pump([&] { return !menu.empty(); });
    player.join();
    EXPECT_EQ(found, 0) << "no box titled \"Lanternfold page\" came up";
    EXPECT_TRUE(menuShown) << Reports();
}

TEST_F(BrowserTest, AMainMenuThatFailsIsReportedNotReloadedForEver)
{
    std::filesystem::remove(m_dir / "Resources/Default/UI/Html/main_menu.htm");
    Browser* browser = StartWithPage("main_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    ASSERT_TRUE(Pump([&] { return m_errors.Contains("The main menu page failed to load"); })) << Reports();
    PumpFor(500);
    EXPECT_EQ(m_errors.Count("The main menu page failed to load"), 1u) << Reports();
}

TEST_F(BrowserTest, ABrowserKilledMidRunIsReportedOnceAndFramesGoOn)
{
    // Messages without pause keep the pipe busy: a browser started through a launcher script
    // outlives the script it was started by, and still talks.
    WritePage("chatty.htm",
        "<script>setInterval(() => SendMessage('Chat', performance.now()), 1);</script>"
        "<body style='background: rgb(0, 90, 0)'></body>");
    Browser* browser = StartWithPage("chatty.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    // The centre pixel of the last picture the page sent.
    auto lastCentre = [] {
        const RecordedUpload& last = RecordingTexture::Uploads().back();
        const std::size_t centre = (std::size_t(last.height / 2) * last.width + last.width / 2) * 4;
        if (centre + 3 > last.pixels.size())
            return std::vector<u8>();
        return std::vector<u8>(last.pixels.begin() + centre, last.pixels.begin() + centre + 3);
    };
    const std::vector<u8> green{0, 90, 0};
    // A first picture may come before the body's colour is painted: kill only once it shows.
    ASSERT_TRUE(Pump([&] { return !RecordingTexture::Uploads().empty() && lastCentre() == green; })) << Reports();
    std::size_t uploads = RecordingTexture::Uploads().size();
    std::shared_ptr<DevToolsConnection> connection = UI::Connection();
    ASSERT_TRUE(connection);
    pid_t pid = connection->Pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(Pump([&] { return m_errors.Contains("The browser process ended"); })) << Reports();
    PumpFor(300);
    browser->HandleRawInput(0x0201, 0, 0);
    EXPECT_EQ(m_errors.Count("The browser process ended"), 1u) << Reports();
    EXPECT_FALSE(browser->HasPage());
    EXPECT_FALSE(UI::Connection());
    // The page keeps its last picture, the green of its body, and is not blanked.
    ASSERT_GE(RecordingTexture::Uploads().size(), uploads);
    EXPECT_EQ(lastCentre(), green);
    // Reaped: no zombie of that pid is left.
    EXPECT_EQ(kill(pid, 0), -1);
}

TEST_F(BrowserTest, BusyPagesComeAndGoWithEventsStillQueued)
{
    WritePage("busy.htm",
        "<script>\n"
        "Listen('Update', function (dt) { SendMessage('Tick', dt, [1, 'x']); });\n"
        "(function frame() { SendMessage('Frame', performance.now()); requestAnimationFrame(frame); })();\n"
        "</script>");
    WriteBrowserPrototype("Busy", "busy.htm", 320, 240);
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    std::vector<GameObject*> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(Create("Busy", m_space, ("Busy" + std::to_string(i)).c_str()));
    m_object = pages[0];
    auto& ticks = Record(pages[0], "Tick");
    for (int round = 0; round < 3; ++round) {
        for (int frame = 0; frame < 40; ++frame) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The last page goes while its page keeps sending; a new one takes its place.
        m_engine->GetObjectManager()->Destroy(pages.back()->GetHandle());
        m_engine->GetObjectManager()->Update();
        pages.back() = Create("Busy", m_space, ("Again" + std::to_string(round)).c_str());
        ASSERT_TRUE(pages.back());
    }
    ASSERT_TRUE(Pump([&] { return ticks.size() > 10; })) << Reports();
    // The step comes back as a number (an integral one as int) with the array beside it.
    ASSERT_EQ(ticks.back().types.size(), 2u);
    EXPECT_EQ(ticks.back().texts[1], "[1 x]");
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserTest, SavingAPagePartReloadsThePageAndOtherChangesDoNot)
{
    WritePage("counted.htm", "<script>SendMessage('Loaded');</script>");
    Browser* browser = StartWithPage("counted.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "Loaded");
    ASSERT_TRUE(Pump([&] { return loaded.size() == 1; })) << Reports();
    struct Case {
        const char* path;
        u8 action;
        bool reloads;
    };
    const Case cases[] = {
        {"/Default/UI/Html/style.css", FileChange::modified, true},
        {"/Default/UI/Html/menu.js", FileChange::modified, true},
        {"/Default/UI/Html/page.html", FileChange::modified, true},
        {"/Default/UI/Html/STYLE.CSS", FileChange::modified, false},
        {"/Default/UI/Html/picture.png", FileChange::modified, false},
        {"/Default/UI/Html/style.css", FileChange::added, false},
        {"/Default/UI/Html/", FileChange::modified, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::size_t before = loaded.size();
        FileChange change{Path(StringRange(c.path)), c.action};
        WindowEventInfo info;
        info.fileChange = &change;
        browser->OnFileChanged(WindowEvent::fileChange, info);
        if (c.reloads) {
            EXPECT_TRUE(Pump([&] { return loaded.size() == before + 1; })) << Reports();
        } else {
            PumpFor(300);
            EXPECT_EQ(loaded.size(), before);
        }
    }
}

TEST_F(BrowserTest, APageTakesTheViewSizeForEachSideItLeavesAtZero)
{
    static ViewSizes sizes;
    sizes = ViewSizes{{1280, 720}, {1280, 720}, {1280, 720}, true}; // afresh when the test is repeated
    SetViewSizesSource([] { return sizes; });
    Browser* browser = StartWithPage("splash.htm", 0, 300);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto frameIs = [&](u32 width, u32 height) {
        return [&, width, height] {
            const BgraImage& frame = browser->GetLastFrame();
            return frame.width == width && frame.height == height;
        };
    };
    ASSERT_TRUE(Pump(frameIs(1280, 300)))
        << browser->GetLastFrame().width << " x " << browser->GetLastFrame().height << Reports();
    sizes.deviceExists = false;
    browser->Resize();
    EXPECT_EQ(m_errors.Count("GraphicsDevice does not exist when Cef Handler is created!"), 1u) << Reports();
}

TEST_F(BrowserTest, APageResizedAgainAndAgainWhileItsFramesGoOnShowsEachNewSize)
{
    // A mark in the bottom right corner: a picture shows it there only once the page is laid out
    // at the new size.
    WritePage("corner.htm",
        "<body style='margin: 0; background: rgb(0, 0, 160)'><div style='position: fixed;"
        " right: 0; bottom: 0; width: 8px; height: 8px; background: rgb(160, 0, 0)'></div></body>");
    Browser* browser = StartWithPage("corner.htm", 320, 240);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    const BgraImage& frame = browser->GetLastFrame();
    auto pixel = [&](u32 x, u32 y) {
        const u8* p = frame.pixels.data() + (std::size_t(y) * frame.width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Larger and smaller than the page opened at, each side changing on its own. Each change is
    // made while the page's next frame is on its way, as the game's frames ask for them.
    const IVector2 sizes[] = {{480, 360}, {320, 240}, {640, 240}, {200, 500}};
    for (int change = 0; change < 200; ++change) {
        const IVector2 size = sizes[change % 4];
        browser->m_width = static_cast<u32>(size.x);
        browser->m_height = static_cast<u32>(size.y);
        browser->Resize();
        ASSERT_TRUE(Pump([&] {
            return frame.width == u32(size.x) && frame.height == u32(size.y)
                && pixel(frame.width - 4, frame.height - 4) == std::vector<int>{0, 0, 160, 255}
            && pixel(frame.width - 12, frame.height - 12) == std::vector<int>{160, 0, 0, 255};
        })) << "change "
            << change << ": " << frame.width << " x " << frame.height << Reports();
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserTest, APageWithOneSideAtZeroOpensAtTheSizeItIsShownAt)
{
    static ViewSizes sizes{{1280, 720}, {1280, 720}, {1280, 720}, true};
    SetViewSizesSource([] { return sizes; });
    struct Case {
        const char* name;
        int width;
        int height;
        const char* shown;
    };
    const Case cases[] = {
        {"Wide", 800, 0, "800x720"},
        {"Tall", 0, 300, "1280x300"},
    };
    // Each page under its own name, so that its window can be told apart.
    for (const Case& c : cases) {
        WritePage(
            std::string(c.name) + ".htm", "<script>SendMessage('Sizes', innerWidth + 'x' + innerHeight);</script>");
        WriteBrowserPrototype(c.name, std::string(c.name) + ".htm", c.width, c.height);
    }
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    std::shared_ptr<DevToolsConnection> connection = UI::Connection();
    ASSERT_TRUE(connection) << Reports();
    // The size of the window the browser opened the page in, as "800x720".
    auto windowOf = [&](const std::string& page) {
        Json targets;
        if (!connection->Call("Target.getTargets", Json::object(), {}, targets, 60000))
            return std::string("no targets");
        for (const Json& target : targets.value("targetInfos", Json::array())) {
            std::string url = target.value("url", std::string());
            Json window;
            if (url.size() < page.size() || url.compare(url.size() - page.size(), page.size(), page) != 0
                || !connection->Call(
                    "Browser.getWindowForTarget", Json{{"targetId", target.value("targetId", "")}}, {}, window, 60000))
                continue;
            const Json& bounds = window["bounds"];
            return std::to_string(bounds.value("width", -1)) + "x" + std::to_string(bounds.value("height", -1));
        }
        return std::string("no window");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_object = Create(c.name, m_space, c.name);
        ASSERT_TRUE(m_object && m_object->Get<Browser>()->HasPage()) << Reports();
        auto& laidOut = Record(m_object, "Sizes");
        ASSERT_TRUE(Pump([&] { return !laidOut.empty(); })) << Reports();
        EXPECT_EQ(laidOut[0].texts, std::vector<std::string>{c.shown});
        EXPECT_EQ(windowOf("/" + std::string(c.name) + ".htm"), c.shown);
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// Commands sent together come back as if each had been awaited in turn: every result in its place,
// and a refused one named by its place with the browser's reason.
TEST_F(BrowserTest, CommandsSentTogetherAnswerInTheirPlacesAndNameTheFirstRefused)
{
    StartSystems();
    std::shared_ptr<DevToolsConnection> connection = UI::Connection();
    ASSERT_TRUE(connection) << Reports();
    std::vector<Json> results;
    std::size_t failed = 99;
    std::string error;
    ASSERT_TRUE(
        connection->CallAll({{"Browser.getVersion", Json::object(), {}}, {"Target.getTargets", Json::object(), {}}},
            results, 60000, failed, &error))
        << error;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].value("product", std::string()), connection->Product());
    EXPECT_TRUE(results[1].contains("targetInfos"));

    EXPECT_FALSE(connection->CallAll({{"Browser.getVersion", Json::object(), {}}, {"No.suchMethod", Json::object(), {}},
                                         {"Target.getTargets", Json::object(), {}}},
        results, 60000, failed, &error));
    EXPECT_EQ(failed, 1u);
    EXPECT_NE(error.find("No.suchMethod"), std::string::npos) << error;
    // A session that does not exist refuses its command as the browser-wide ones go through.
    EXPECT_FALSE(connection->CallAll(
        {{"Browser.getVersion", Json::object(), {}}, {"Page.enable", Json::object(), "no-such-session"}}, results,
        60000, failed, &error));
    EXPECT_EQ(failed, 1u);
    EXPECT_FALSE(error.empty());
}

// Holds every begin-frame answer on the browser side's thread until the test lets it through, as a
// browser slow to answer would.
class HeldFrameAnswers {
public:
    HeldFrameAnswers()
    {
        // The filter owns what it waits on: an answer may reach it after the test has ended.
        std::shared_ptr<Gate> gate = m_gate;
        PageSession::SetFrameAnswerFilter([gate](Json&) {
            gate->Pass();
            return true;
        });
    }
    ~HeldFrameAnswers()
    {
        PageSession::SetFrameAnswerFilter({});
        Let(std::numeric_limits<int>::max());
    }
    HeldFrameAnswers(const HeldFrameAnswers&) = delete;
    HeldFrameAnswers& operator=(const HeldFrameAnswers&) = delete;

    int Arrived() const
    {
        std::lock_guard<std::mutex> hold(m_gate->lock);
        return m_gate->arrived;
    }
    // The first count answers to arrive go on to their pages.
    void Let(int count)
    {
        std::lock_guard<std::mutex> hold(m_gate->lock);
        m_gate->let = count;
        m_gate->changed.notify_all();
    }

private:
    struct Gate {
        void Pass()
        {
            std::unique_lock<std::mutex> hold(lock);
            int number = ++arrived;
            changed.wait(hold, [&] { return let >= number; });
        }
        std::mutex lock;
        std::condition_variable changed;
        int arrived = 0;
        int let = 0;
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

TEST_F(BrowserTest, ALateFrameAnswerLeavesTheNewerFrameOfAnotherPageAwaited)
{
    // A wait no loaded machine outlasts: the test lets it pass where it means to.
    const int testWait = DevToolsConnection::GetFrameSlotLost();
    DevToolsConnection::SetFrameSlotLost(600'000);
    StartSystems();
    DevToolsConnection::SetFrameSlotLost(testWait);
    std::shared_ptr<DevToolsConnection> connection = UI::Connection();
    ASSERT_TRUE(connection) << Reports();
    PageSession::Options options;
    options.width = 320;
    options.height = 240;
    PageSession first(connection, std::make_shared<ClientHandler>());
    PageSession second(connection, std::make_shared<ClientHandler>());
    std::string error;
    ASSERT_TRUE(first.Open(options, Browser::GetCreateTimeout(), error)) << error;
    ASSERT_TRUE(second.Open(options, Browser::GetCreateTimeout(), error)) << error;
    HeldFrameAnswers held;
    // Owned by the replies: an answer let through late may come after the test has returned.
    auto firstAnswers = std::make_shared<std::atomic<int>>(0);
    auto secondAnswers = std::make_shared<std::atomic<int>>(0);
    constexpr auto always = PageSession::FramePicture::always;
    auto countInto = [](std::shared_ptr<std::atomic<int>> answers) {
        return [answers](bool, const std::string&) { ++*answers; };
    };

    ASSERT_TRUE(first.BeginFrame(always, countInto(firstAnswers)));
    EXPECT_FALSE(second.BeginFrame(always, countInto(secondAnswers)));
    ASSERT_TRUE(Pump([&] { return held.Arrived() == 1; })) << Reports();
    // The first page's answer, still held, is taken as lost: the second page's frame goes out.
    connection->LetFrameSlotWaitPass();
    ASSERT_TRUE(second.BeginFrame(always, countInto(secondAnswers)));
    held.Let(1);
    ASSERT_TRUE(Pump([&] { return *firstAnswers == 1; })) << Reports();
    // Two frames in flight at once would bring the browser's GPU process down.
    EXPECT_FALSE(first.BeginFrame(always, countInto(firstAnswers)));
    // The game says why the first page's picture lags.
    const std::string lag = "1 page frame(s) unanswered for " + std::to_string(connection->FrameSlotWaitMs()) + " ms";
    auto lagReports = [&] {
        return std::count_if(m_errors.Lines().begin(), m_errors.Lines().end(),
            [&](const std::string& line) { return line.find(lag) != std::string::npos; });
    };
    ASSERT_TRUE(Pump([&] { return lagReports() == 1; })) << Reports();
    held.Let(2);
    ASSERT_TRUE(Pump([&] { return *secondAnswers == 1; })) << Reports();
    EXPECT_TRUE(first.BeginFrame(always, countInto(firstAnswers)));
    held.Let(3);
    ASSERT_TRUE(Pump([&] { return *firstAnswers == 2; })) << Reports();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
