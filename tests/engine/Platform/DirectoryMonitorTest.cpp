#include "Platform/DirectoryMonitor.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

using namespace Orlavane;

namespace {

TEST(DirectoryMonitorTest, StartsOnlyOnAFolderAndWithANotifier)
{
    TestSupport::TempDir folder;
    TestSupport::WriteWholeFile(folder / "file.txt", "x");

    DirectoryMonitor missing((folder / "missing").string(), DirectoryMonitor::ChangeLastWrite, 0);
    EXPECT_EQ(missing.Start(), DirectoryMonitor::StartResult::noFolder);
    DirectoryMonitor file((folder / "file.txt").string(), DirectoryMonitor::ChangeLastWrite, 0);
    EXPECT_EQ(file.Start(), DirectoryMonitor::StartResult::noFolder);
    EXPECT_FALSE(file.IsRunning());

    // A new descriptor takes the lowest free number: below a limit of that number, none is left
    // for the notifier.
    int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    DirectoryMonitor starved(folder.Path().string() + "/", DirectoryMonitor::ChangeLastWrite, 0);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    DirectoryMonitor::StartResult result = starved.Start();
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(result, DirectoryMonitor::StartResult::noNotifier);
    EXPECT_FALSE(starved.IsRunning());

    DirectoryMonitor watching(folder.Path().string() + "/", DirectoryMonitor::ChangeLastWrite, 0);
    EXPECT_EQ(watching.Start(), DirectoryMonitor::StartResult::started);
    EXPECT_TRUE(watching.IsRunning());
}

}
