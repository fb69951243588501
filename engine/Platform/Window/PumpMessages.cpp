#include "Platform/Window/PumpMessages.h"

#include "Platform/Window/PostedMessages.h"
#include "Platform/Input/VirtualKeys.h"
#include "Platform/Window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace Orlavane {

namespace {

WParam ModifierFlags()
{
    SDL_Keymod mod = SDL_GetModState();
    WParam flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= MouseKeyFlags::Shift;
    if (mod & KMOD_CTRL)
        flags |= MouseKeyFlags::Control;
    return flags;
}

WParam ButtonFlags(Uint32 state)
{
    WParam flags = ModifierFlags();
    if (state & SDL_BUTTON_LMASK)
        flags |= MouseKeyFlags::LButton;
    if (state & SDL_BUTTON_RMASK)
        flags |= MouseKeyFlags::RButton;
    if (state & SDL_BUTTON_MMASK)
        flags |= MouseKeyFlags::MButton;
    if (state & SDL_BUTTON_X1MASK)
        flags |= MouseKeyFlags::XButton1;
    if (state & SDL_BUTTON_X2MASK)
        flags |= MouseKeyFlags::XButton2;
    return flags;
}

WParam SizeKindOf(SDL_Window* handle)
{
    Uint32 flags = handle ? SDL_GetWindowFlags(handle) : 0;
    if (flags & SDL_WINDOW_MINIMIZED)
        return SizeKind::Minimized;
    if (flags & SDL_WINDOW_MAXIMIZED)
        return SizeKind::Maximized;
    return SizeKind::Restored;
}

LParam ClientSize(Window& window)
{
    int width = 0;
    int height = 0;
    if (window.NativeHandle())
        SDL_GetWindowSize(window.NativeHandle(), &width, &height);
    return MakeLParam(width, height);
}

void TranslateWindowEvent(Window& window, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        window.HandleMessage(
            WindowMessage::Size, SizeKindOf(window.NativeHandle()), MakeLParam(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window.HandleMessage(WindowMessage::Size, SizeKind::Minimized, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        window.HandleMessage(WindowMessage::Size, SizeKind::Maximized, ClientSize(window));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        window.HandleMessage(WindowMessage::Size, SizeKind::Restored, ClientSize(window));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // Activation comes first, then keyboard focus, each with its own event.
        bool minimized = window.NativeHandle() && (SDL_GetWindowFlags(window.NativeHandle()) & SDL_WINDOW_MINIMIZED);
        window.HandleMessage(WindowMessage::Activate, ActivateKind::Active | (minimized ? WParam(1) << 16 : 0), 0);
        window.HandleMessage(WindowMessage::SetFocus, 0, 0);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        window.HandleMessage(WindowMessage::Activate, ActivateKind::Inactive, 0);
        window.HandleMessage(WindowMessage::KillFocus, 0, 0);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        window.HandleMessage(WindowMessage::MouseLeave, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        window.HandleMessage(WindowMessage::Close, 0, 0);
        break;
    default:
        break;
    }
}

// Keys pressed with Alt (but not AltGr, which is Control and Alt), Alt itself and F10 are
// system keys. Backspace, Tab, Enter and Escape also make their control characters, which text
// input does not report.
void TranslateKey(Window& window, const SDL_KeyboardEvent& event)
{
    VirtualKey key = VirtualKeyOfScancode(event.keysym.scancode);
    if (!key.code)
        return;
    bool down = event.type == SDL_KEYDOWN;
    bool alt = (event.keysym.mod & KMOD_ALT) || key.code == VirtualKeyCode::Menu;
    bool control = (event.keysym.mod & KMOD_CTRL) != 0;
    bool system = key.code == VirtualKeyCode::F10 || key.code == VirtualKeyCode::Menu || (alt && !control);

    LParam lParam = 1 | (static_cast<LParam>(key.scanCode) << 16);
    if (key.extended)
        lParam |= KeyFlags::Extended;
    if (system && alt)
        lParam |= KeyFlags::AltDown;
    if (!down)
        lParam |= KeyFlags::PreviouslyDown | KeyFlags::Released;
    else if (event.repeat)
        lParam |= KeyFlags::PreviouslyDown;

    u32 message = down ? (system ? WindowMessage::SysKeyDown : WindowMessage::KeyDown)
                       : (system ? WindowMessage::SysKeyUp : WindowMessage::KeyUp);
    window.HandleMessage(message, key.code, lParam);

    if (!down || system)
        return;
    switch (key.code) {
    case VirtualKeyCode::Back:
    case VirtualKeyCode::Tab:
    case VirtualKeyCode::Return:
    case VirtualKeyCode::Escape:
        window.HandleMessage(WindowMessage::Char, key.code, lParam);
        break;
    default:
        break;
    }
}

// One Char message per UTF-16 unit of the text.
void TranslateText(Window& window, const char* text)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        unsigned char lead = *at++;
        u32 point = lead;
        int more = 0;
        if (lead >= 0xF0) {
            point = lead & 0x07;
            more = 3;
        } else if (lead >= 0xE0) {
            point = lead & 0x0F;
            more = 2;
        } else if (lead >= 0xC0) {
            point = lead & 0x1F;
            more = 1;
        } else if (lead >= 0x80) {
            continue;
        }
        bool whole = true;
        for (int i = 0; i < more; ++i) {
            if ((*at & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            point = (point << 6) | (*at++ & 0x3F);
        }
        if (!whole || point > 0x10FFFF)
            continue;
        if (point >= 0x10000) {
            point -= 0x10000;
            window.HandleMessage(WindowMessage::Char, 0xD800 + (point >> 10), 1);
            window.HandleMessage(WindowMessage::Char, 0xDC00 + (point & 0x3FF), 1);
        } else {
            window.HandleMessage(WindowMessage::Char, point, 1);
        }
    }
}

void TranslateMotion(Window& window, const SDL_MouseMotionEvent& event)
{
    if (event.xrel != 0 || event.yrel != 0) {
        RawMouseInput raw;
        raw.lastX = event.xrel;
        raw.lastY = event.yrel;
        window.HandleMessage(WindowMessage::Input, 0, reinterpret_cast<LParam>(&raw));
    }
    window.HandleMessage(WindowMessage::MouseMove, ButtonFlags(event.state), MakeLParam(event.x, event.y));
}

void TranslateButton(Window& window, const SDL_MouseButtonEvent& event)
{
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // The flags say which buttons are down after this change.
    Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    if (down)
        state |= SDL_BUTTON(event.button);
    else
        state &= ~SDL_BUTTON(event.button);
    WParam flags = ButtonFlags(state);
    LParam position = MakeLParam(event.x, event.y);

    switch (event.button) {
    case SDL_BUTTON_LEFT:
        window.HandleMessage(down ? WindowMessage::LButtonDown : WindowMessage::LButtonUp, flags, position);
        break;
    case SDL_BUTTON_MIDDLE:
        window.HandleMessage(down ? WindowMessage::MButtonDown : WindowMessage::MButtonUp, flags, position);
        break;
    case SDL_BUTTON_RIGHT:
        window.HandleMessage(down ? WindowMessage::RButtonDown : WindowMessage::RButtonUp, flags, position);
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2: {
        WParam which = event.button == SDL_BUTTON_X1 ? 1 : 2;
        window.HandleMessage(
            down ? WindowMessage::XButtonDown : WindowMessage::XButtonUp, flags | (which << 16), position);
        break;
    }
    default:
        break;
    }
}

void TranslateWheel(Window& window, const SDL_MouseWheelEvent& event)
{
    // The message carries the step in a signed 16-bit word: a burst of notches beyond it is held at
    // the largest step, so it never wraps round into a step the other way.
    constexpr int maxNotches = 32767 / WheelDelta;
    int notches = std::clamp(event.y, -maxNotches, maxNotches);
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (notches == 0)
        return;
    int step = notches * WheelDelta;
    WParam wParam = (ModifierFlags() & 0xFFFF) | (static_cast<WParam>(static_cast<u16>(step)) << 16);
    window.HandleMessage(WindowMessage::MouseWheel, wParam, MakeLParam(event.mouseX, event.mouseY));
}

void Translate(Window& window, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(window, event.window);
        break;
    case SDL_QUIT:
        window.HandleMessage(WindowMessage::Quit, 0, 0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(window, event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(window, event.text.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(window, event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(window, event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(window, event.wheel);
        break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        // The device-nodes-changed kind.
        window.HandleMessage(WindowMessage::DeviceChange, 0x0007, 0);
        break;
    default:
        break;
    }
}

// The window an event names; 0 for events of no window.
u32 WindowIdOf(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

}

void PumpMessages()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (DeliverPostedMessage(event))
            continue;
        u32 id = WindowIdOf(event);
        if (id != 0) {
            // Events of a window already destroyed are dropped.
            if (Window* window = Window::FromNativeId(id))
                Translate(*window, event);
            continue;
        }
        // Events of no window (quit, devices) go to every window; a callback may destroy one.
        Array<Window*> windows = Window::LiveWindows();
        for (Window* window : windows) {
            if (Window::IsLive(window))
                Translate(*window, event);
        }
    }
}

}
