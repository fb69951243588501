#include "Gameplay/Quit.h"

#include "Engine/Engine.h"
#include "FileIO/LibCurl.h"
#include "Gameplay/AnalyticsSpace.h"

#include <cstdio>
#include <cstdlib>

namespace Orlavane {

void QuitProgram()
{
    Engine::SetRunning(false);
    SendQuitLevel();
    // The analytics report of the level just left runs on a thread of its own; ending the
    // process at once would cut it off.
    WaitForRequests(QuitRequestWaitMs);
    std::fflush(nullptr);
    std::quick_exit(0);
}

}
