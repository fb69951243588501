#include "Platform/Window/Cursor.h"

#include <SDL2/SDL.h>

namespace Orlavane {

namespace {

bool s_cursorShown = true;

}

bool IsCursorShown()
{
    return s_cursorShown;
}

void ShowCursor(bool show)
{
    if (show == s_cursorShown)
        return;
    s_cursorShown = show;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}
