#include "Platform/Crash/ErrorBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Orlavane {

namespace {

enum ButtonId { CancelButton, TryAgainButton, ContinueButton };

}

ErrorBoxAnswer ShowErrorBox(StringRange text)
{
    if (std::getenv("LF_TEST"))
        return ErrorBoxAnswer::Declined;

    // The range need not end with a NUL.
    std::string message(text.View());
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CancelButton, "Cancel"},
        {0, TryAgainButton, "Try Again"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ContinueButton, "Continue"},
    };
    SDL_MessageBoxData box;
    SDL_zero(box);
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = "ERROR!";
    box.message = message.c_str();
    box.numbuttons = 3;
    box.buttons = buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return ErrorBoxAnswer::Declined;
    switch (pressed) {
    case CancelButton:
        // As a quit ends the game: what it set to end with it (the browser, its profile) goes too.
        std::fflush(nullptr);
        std::quick_exit(1);
    case TryAgainButton:
        return ErrorBoxAnswer::TryAgain;
    case ContinueButton:
        return ErrorBoxAnswer::Continue;
    default:
        // Closed without a button: the error is shown, the program carries on.
        return ErrorBoxAnswer::Continue;
    }
}

}
