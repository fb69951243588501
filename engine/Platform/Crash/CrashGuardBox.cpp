#include "Platform/Crash/CrashGuardBox.h"
#include "Shared/PlayerBoxes.h"

#include <SDL2/SDL.h>

namespace Orlavane {

void ShowCrashBox()
{
    if (!PlayerBoxesShown())
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Woops!",
        "Woops! That shouldn't have happened...\nA small crash report will be created.\n", nullptr);
}

}
