#include "Platform/Window/NoticeBox.h"
#include "Shared/PlayerBoxes.h"

#include <SDL2/SDL.h>

#include <string>

namespace Orlavane {

bool ShowNoticeBox(StringRange title, StringRange text)
{
    if (!PlayerBoxesShown())
        return false;
    // The ranges need not end with a NUL.
    std::string titleText(title.View());
    std::string message(text.View());
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, titleText.c_str(), message.c_str(), nullptr) == 0;
}

}
