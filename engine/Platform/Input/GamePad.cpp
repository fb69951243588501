#include "Platform/Input/GamePad.h"

#include <SDL2/SDL.h>

namespace Orlavane {

namespace {

struct ButtonRow {
    SDL_GameControllerButton button;
    u16 mask;
};

// The guide button and the extra buttons some controllers have are not part of the pad state.
const ButtonRow ButtonTable[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamePadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamePadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamePadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamePadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_START, GamePadButton::Start},
    {SDL_CONTROLLER_BUTTON_BACK, GamePadButton::Back},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamePadButton::LeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamePadButton::RightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamePadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamePadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_A, GamePadButton::A},
    {SDL_CONTROLLER_BUTTON_B, GamePadButton::B},
    {SDL_CONTROLLER_BUTTON_X, GamePadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, GamePadButton::Y},
};

// The controller read as pad 0, kept open while it stays attached.
SDL_GameController* s_controller = nullptr;

// Down-positive to up-positive; the one value without a mirror image stays in range.
i16 Upward(i16 value)
{
    return value == -32768 ? i16(32767) : static_cast<i16>(-value);
}

u8 TriggerByte(i16 value)
{
    return value <= 0 ? u8(0) : static_cast<u8>(value >> 7);
}

SDL_GameController* OpenFirstController()
{
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i))
            return SDL_GameControllerOpen(i);
    }
    return nullptr;
}

}

GamePadState GamePadStateOf(u16 buttons, const GamePadAxes& axes)
{
    GamePadState state;
    state.buttons = buttons;
    state.leftTrigger = TriggerByte(axes.leftTrigger);
    state.rightTrigger = TriggerByte(axes.rightTrigger);
    state.thumbLX = axes.leftX;
    state.thumbLY = Upward(axes.leftY);
    state.thumbRX = axes.rightX;
    state.thumbRY = Upward(axes.rightY);
    return state;
}

void EnableGamePads()
{
    // A pad is read whether or not the window has the focus, as the desktop pad interface does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ReadGamePad(u32 user, GamePadState& state)
{
    if (user != 0 || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return false;
    // The state as of now, not as of the last message pump.
    SDL_GameControllerUpdate();
    if (s_controller && !SDL_GameControllerGetAttached(s_controller)) {
        SDL_GameControllerClose(s_controller);
        s_controller = nullptr;
    }
    if (!s_controller)
        s_controller = OpenFirstController();
    if (!s_controller)
        return false;

    u16 buttons = 0;
    for (const ButtonRow& row : ButtonTable) {
        if (SDL_GameControllerGetButton(s_controller, row.button))
            buttons |= row.mask;
    }
    GamePadAxes axes;
    axes.leftX = SDL_GameControllerGetAxis(s_controller, SDL_CONTROLLER_AXIS_LEFTX);
    axes.leftY = SDL_GameControllerGetAxis(s_controller, SDL_CONTROLLER_AXIS_LEFTY);
    axes.rightX = SDL_GameControllerGetAxis(s_controller, SDL_CONTROLLER_AXIS_RIGHTX);
    axes.rightY = SDL_GameControllerGetAxis(s_controller, SDL_CONTROLLER_AXIS_RIGHTY);
    axes.leftTrigger = SDL_GameControllerGetAxis(s_controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    axes.rightTrigger = SDL_GameControllerGetAxis(s_controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    state = GamePadStateOf(buttons, axes);
    return true;
}

}
