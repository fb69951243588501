#pragma once
// A game controller made in the platform layer itself (a virtual device), so that pad tests run
// the real reading path without hardware. Tests skip when it cannot be made or when a real
// controller is attached (it would be read as pad 0 in its place).
#include "Platform/Input/GamePad.h"

#include <SDL2/SDL.h>

#include <string>

namespace GamePadTestSupport {

class VirtualPad {
public:
    // rumble, when given, is the pad's motors: it hears each strength SDL is asked for.
    explicit VirtualPad(int(SDLCALL* rumble)(void* userdata, Uint16 low, Uint16 high) = nullptr)
    {
        Orlavane::EnableGamePads();
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            m_why = std::string("no game controllers: ") + SDL_GetError();
            return;
        }
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_JoystickIsVirtual(i)) {
                m_why = "a real controller is attached";
                return;
            }
        }
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        desc.Rumble = rumble;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0 || !(m_joystick = SDL_JoystickOpen(index))) {
            m_why = std::string("no virtual controller: ") + SDL_GetError();
            return;
        }
        // At rest, as a real pad's triggers are.
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    ~VirtualPad()
    {
        Detach();
        // Nothing of this pad's life is left for a later pump to deliver.
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Attached() const { return m_joystick != nullptr; }
    const std::string& Why() const { return m_why; }

    // The virtual device has one axis and one button per controller axis and button, in order.
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    void SetButton(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }

    // Unplugs the pad.
    void Detach()
    {
        if (!m_joystick)
            return;
        SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }

private:
    SDL_Joystick* m_joystick = nullptr;
    std::string m_why;
};

}
