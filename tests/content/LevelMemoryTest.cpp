// A level loaded and left again and again in one engine: what it takes is given back when it goes,
// so a long session of levels does not grow the process. The levels run without their pages: each
// page keeps a picture of the window's size, which a page's process sends when it is ready, so
// with them the peak depends on the browser's timing rather than on the levels.
#include "ShippedLevels.h"

#include <fstream>
#include <string>

using namespace Orlavane;

namespace {

// The process's peak resident memory in kilobytes, as the kernel counts it (the browser's own
// processes are not in it).
long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

class LevelMemory : public ShippedLevels {
protected:
    // Begins level as the game flow does, runs frames until it plays and draws it twice; false
    // when it does not begin.
    bool Enter(const char* level)
    {
        Flow()->StartLevel(String::FromCString(level), false);
        const bool begun = RunUntil(
            [level] { return Flow()->m_currentLevel == StringRange(level) && Flow()->m_pendingLevel.Empty(); }, 120);
        Frame();
        Frame();
        return begun;
    }
};

}

TEST_F(LevelMemory, LoadingAndLeavingALevelTwentyTimesDoesNotGrowThePeakMemory)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // The first rounds fill what is kept for good: the textures, meshes and prototypes the levels
    // share and the pools.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Enter("Level1"));
        ASSERT_TRUE(Enter("Level3"));
    }
    const long settled = PeakResidentKilobytes();
    ASSERT_GT(settled, 0) << "no peak resident memory in /proc/self/status";
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(Enter("Level1")) << "round " << round << ": " << Flow()->m_currentLevel.CStr();
        ASSERT_TRUE(Enter("Level3")) << "round " << round << ": " << Flow()->m_currentLevel.CStr();
    }
    const long peak = PeakResidentKilobytes();
    EXPECT_LE(peak, settled + settled / 20) << "from " << settled / 1024 << " MB to " << peak / 1024 << " MB";
}
