#include "Platform/Crash/ErrorBox.h"

#include "../FileIO/FileTestSupport.h"
#include "Containers/ReportError.h"
#include "Shared/OutputHandlerStd.h"
#include "Shared/OutputHandlerWindow.h"
#include "Shared/OutputManagerImpl.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

namespace {

// The test marks itself as one, however it was started: unmarked, with a display, the box would
// wait for a person.
TEST(ErrorBoxTest, UnderTestsTheBoxDeclinesAndStandardOutputTakesTheText)
{
    FileTestSupport::ScopedEnvironment marked("LF_TEST", "1");
    const char text[] = "abc";
    EXPECT_EQ(ShowErrorBox(StringRange(text, text + 1)), ErrorBoxAnswer::Declined);

    ErrorBoxFunction previousBox = OutputHandlerWindow::GetErrorBox();
    OutputHandlerWindow::SetErrorBox(&ShowErrorBox);
    OutputManager* previous = OutputManager::Instance();
    {
        OutputManagerImpl manager;
        manager.AddHandler(new OutputHandlerWindow);
        manager.AddHandler(new OutputHandlerStd);
        OutputManager::SetInstance(&manager);

        testing::internal::CaptureStdout();
        ReportError("Window.cpp", 42, "Window creation failed, GetLastError = %u!", 7u);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Window(42): Window creation failed, GetLastError = 7!"), std::string::npos) << out;
    }
    OutputManager::SetInstance(previous);
    OutputHandlerWindow::SetErrorBox(previousBox);
}

}
