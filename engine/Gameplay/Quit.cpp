#include "Gameplay/Quit.h"

#include "Engine/Engine.h"
#include "FileIO/LibCurl.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Gameplay/AnalyticsSpace.h"

#include <cstdio>
#include <cstdlib>

namespace Orlavane {

void QuitProgram()
{
    Engine::SetRunning(false);
    if (GameObject* mainSpace = Name::FindObject(StringRange("MainSpace"))) {
        if (mainSpace->Has<AnalyticsSpace>()) {
            if (Messager* messager = GetMessager(mainSpace->Get<AnalyticsSpace>()->GetOwner()))
                messager->Send(StringRange("QuitLevel"));
        }
    }
    // The analytics report of the level just left runs on a thread of its own; ending the
    // process at once would cut it off.
    WaitForRequests(QuitRequestWaitMs);
    std::fflush(nullptr);
    std::_Exit(0);
}

}
