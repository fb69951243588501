#include "Platform/Crash/CrashGuardBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace Orlavane {

void ShowCrashBox()
{
    if (std::getenv("LF_TEST") || !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Woops!",
        "Woops! That shouldn't have happened...\nA small crash report will be created.\n", nullptr);
}

}
