#include "Shared/OutputHandlerFile.h"
#include "Shared/OutputHandlerStd.h"
#include "Shared/OutputHandlerVS.h"
#include "Shared/OutputHandlerWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Orlavane;

namespace {

int BoxCalls = 0;
ErrorBoxAnswer BoxAnswer = ErrorBoxAnswer::Continue;

ErrorBoxAnswer FakeBox(StringRange)
{
    ++BoxCalls;
    return BoxAnswer;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

}

TEST(OutputHandlers, StreamsAndFile)
{
    const char text[] = "\nf(1): message\n";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    OutputHandlerStd std;
    OutputHandlerVS debug;
    OutputHandlerFile file;
    EXPECT_TRUE(std.HandleError(text));
    std.Print("line\n");
    EXPECT_TRUE(debug.HandleError(text));
    debug.Print("log\n");
    EXPECT_TRUE(file.HandleError(text));
    file.Print("nothing");
    // No debugger is attached to the tests: the debugger's output stays silent, so a terminal
    // sees each text once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(text) + "\nline\n\n");
}

TEST(OutputHandlers, WindowBoxAnswers)
{
    OutputHandlerWindow window;
    ErrorBoxFunction saved = OutputHandlerWindow::GetErrorBox();
    OutputHandlerWindow::SetErrorBox(&FakeBox);
    {
        // Under tests the box always declines and the text goes on to the next handler.
        ScopedEnv test("LF_TEST", "1");
        ScopedEnv display("DISPLAY", ":0");
        BoxCalls = 0;
        EXPECT_TRUE(window.HandleError("x"));
        EXPECT_EQ(BoxCalls, 0);
    }
    {
        ScopedEnv test("LF_TEST", nullptr);
        ScopedEnv display("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        BoxCalls = 0;
        EXPECT_TRUE(window.HandleError("x"));
        EXPECT_EQ(BoxCalls, 0);
    }
    {
        ScopedEnv test("LF_TEST", nullptr);
        ScopedEnv display("DISPLAY", ":0");
        BoxCalls = 0;
        BoxAnswer = ErrorBoxAnswer::Continue;
        EXPECT_FALSE(window.HandleError("x"));
        BoxAnswer = ErrorBoxAnswer::TryAgain;
        EXPECT_TRUE(window.HandleError("x"));
        BoxAnswer = ErrorBoxAnswer::Declined;
        EXPECT_TRUE(window.HandleError("x"));
        EXPECT_EQ(BoxCalls, 3);
        BoxAnswer = ErrorBoxAnswer::Cancel;
        // The program's end hooks run (its browser child goes with it) as they do for a quit.
        EXPECT_EXIT(
            {
                std::at_quick_exit([] { std::fputs("ended as a quit", stderr); });
                window.HandleError("x");
            },
            testing::ExitedWithCode(1), "ended as a quit");
    }
    OutputHandlerWindow::SetErrorBox(nullptr);
    {
        ScopedEnv test("LF_TEST", nullptr);
        ScopedEnv display("DISPLAY", ":0");
        EXPECT_TRUE(window.HandleError("x"));
    }
    OutputHandlerWindow::SetErrorBox(saved);
}
