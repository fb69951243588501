#include "Platform/Window/PostedMessages.h"

#include "ErrorCapture.h"
#include "FileIO/FileChange.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Orlavane;
using namespace WindowTestSupport;

namespace {

// What a worker thread posts is delivered, and its failures reported, on the main thread by the
// message pump; changes for a window that is gone are dropped.
TEST(PostedMessagesTest, ChangesAndFailuresFromAnotherThreadReachTheMainThread)
{
    TestSupport::ErrorCapture errors;
    Window window;
    Recorder recorder(window);
    PumpMessages();
    errors.Clear();
    recorder.Clear();

    std::thread worker([id = window.NativeId()] {
        PostFileChange(id, "/UI\\page.js", FileChange::modified);
        PostFileChange(id + 1000, "/elsewhere.js", FileChange::modified);
        PostFailure("engine/Platform/DirectoryMonitor.cpp", 12, "Failed watch path /x/\n");
    });
    worker.join();
    EXPECT_TRUE(errors.Errors().empty());

    PumpMessages();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].event, WindowEvent::fileChange);
    EXPECT_EQ(recorder.events[0].path, "/UI\\page.js");
    EXPECT_EQ(recorder.events[0].action, FileChange::modified);
    // The window's raw callbacks saw the change message too.
    EXPECT_EQ(recorder.MessageIds(), (std::vector<u32>{WindowMessage::User}));
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_NE(errors.Errors()[0].find("DirectoryMonitor(12): Failed watch path /x/\n"), std::string::npos)
        << errors.Errors()[0];
}

}
