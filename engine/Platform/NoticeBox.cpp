#include "Platform/NoticeBox.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace Orlavane {

bool ShowNoticeBox(StringRange title, StringRange text)
{
    if (std::getenv("LF_TEST") || !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        return false;
    // The ranges need not end with a NUL.
    std::string titleText(title.View());
    std::string message(text.View());
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, titleText.c_str(), message.c_str(), nullptr) == 0;
}

}
