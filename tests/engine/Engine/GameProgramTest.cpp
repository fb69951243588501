// The built program, started from the repository's root under the test's display: it starts from
// the data tree, opens its window, runs frames that report their statistics to "HUDBrowser", and
// ends with exit code 0 when the window is closed through the X server, as a window manager
// closes it, after telling "MainSpace" that the level is being left.
#include "ChildProgram.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

#include "../Platform/X11Windows.h"

namespace {

// What a window manager sends when the user closes a window.
void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// "SystemNames:" and the names "Systems.trr" lists, as the statistics give them.
std::string ListedSystemNames()
{
    std::string text = TestSupport::ReadWholeFile(std::string(LF_SOURCE_DIR) + "/Resources/Default/Systems.trr");
    std::size_t open = text.find('[');
    std::size_t close = text.find(']', open);
    std::string names = "SystemNames:";
    std::string name;
    for (char c : text.substr(open + 1, close - open - 1)) {
        if (c == ',' || c == ' ' || c == '\n') {
            if (!name.empty())
                names += " " + name;
            name.clear();
        } else {
            name += c;
        }
    }
    return name.empty() ? names : names + " " + name;
}

}

TEST(GameProgram, RunsFramesReportingToTheHudAndEndsWithCodeZeroWhenItsWindowIsClosed)
{
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName || !*displayName)
        GTEST_SKIP() << "no display";
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "display cannot be opened";

    ChildProgram game(LF_GAME_PROGRAM, LF_SOURCE_DIR);
    ASSERT_GT(game.Pid(), 0);

    // Every 10 frames the averages, then the names, of the systems "Systems.trr" lists.
    ASSERT_TRUE(game.ReadUntil([&] { return game.Count("SystemNames:") >= 3; }, std::chrono::seconds(60)))
        << "the program ended or sent no statistics";
    std::vector<std::string> reports;
    for (const std::string& line : game.Lines())
        if (line.rfind("System", 0) == 0)
            reports.push_back(line);
    ASSERT_GE(reports.size(), 6u);
    for (std::size_t i = 0; i + 1 < reports.size(); i += 2) {
        EXPECT_EQ(reports[i].rfind("SystemTimes: ", 0), 0u) << reports[i];
        EXPECT_EQ(reports[i + 1], ListedSystemNames());
    }

    Window window = 0;
    ASSERT_TRUE(game.ReadUntil([&] { return (window = FindWindowOf(display, game.Pid())) != 0; }, std::chrono::seconds(30)))
        << "no window shown";
    EXPECT_TRUE(game.Running());

    RequestClose(display, window);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(30)), 0);
    // The space of the level being left heard of it last.
    ASSERT_FALSE(game.Lines().empty());
    EXPECT_EQ(game.Lines().back(), "QuitLevel");
    EXPECT_EQ(game.Count("QuitLevel"), 1u);
    XCloseDisplay(display);
}
