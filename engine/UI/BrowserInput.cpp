// The player's keyboard, mouse and pad, turned into the page's input events.
#include "UI/Browser.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Platform/Input/VirtualKeys.h"
#include "Platform/Window/WindowMessage.h"
#include "UI/Browser/PageSession.h"
#include "UI/ViewSizes.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

constexpr u32 SysChar = 0x0106;
constexpr u32 ImeChar = 0x0286;
// Repeat count 1, scan code 0x1C: what a pad control's key message carries.
constexpr u32 PadKeyFlags = 0x001C0001;
// Protocol modifier bits: Alt, which the system key messages stand for, and Control and Shift,
// which the page learns from their own keys held down (ctrl+a selects a field's text, shift+Tab
// goes back).
constexpr int AltModifier = 1;
constexpr int ControlModifier = 2;
constexpr int ShiftModifier = 8;

int ModifierOf(u32 key)
{
    switch (key) {
    case VirtualKeyCode::Shift:
        return ShiftModifier;
    case VirtualKeyCode::Control:
        return ControlModifier;
    default:
        return 0;
    }
}

constexpr u32 PadKeys[] = {
    0x26, // up
    0x28, // down
    0x25, // left
    0x27, // right
    0x1B, // Start: escape
    0x70, // Back: F1
    0x70, 0x70, 0x70, 0x70,
    0x0D, // A: return
    0x08, // B: backspace
};

// One axis of a window point in the page: scaled to the back buffer, moved by the bar beside the
// view, kept inside the page instead of wrapping.
int ViewCoordinate(u32 mouse, int window, int backBuffer, int viewport, u32 pageSize)
{
    int offset = std::max(0, static_cast<int>((backBuffer - viewport) * 0.5f));
    float scale = window > 0 ? static_cast<float>(backBuffer) / static_cast<float>(window) : 1.0f;
    long value = std::lround(std::trunc(scale * static_cast<float>(mouse))) - offset;
    long last = pageSize > 0 ? static_cast<long>(pageSize) - 1 : 0;
    return static_cast<int>(std::clamp(value, 0L, last));
}

// The page's name of a virtual key: letters and digits as themselves, the others by name.
std::string KeyName(u32 key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key >= 'A' ? key - 'A' + 'a' : key));
    if (key >= 0x70 && key <= 0x7B)
        return std::string("F").append(std::to_string(key - 0x6F));
    switch (key) {
    case 0x08:
        return "Backspace";
    case 0x09:
        return "Tab";
    case 0x0D:
        return "Enter";
    case 0x10:
        return "Shift";
    case 0x11:
        return "Control";
    case 0x12:
        return "Alt";
    case 0x1B:
        return "Escape";
    case 0x20:
        return " ";
    case 0x21:
        return "PageUp";
    case 0x22:
        return "PageDown";
    case 0x23:
        return "End";
    case 0x24:
        return "Home";
    case 0x25:
        return "ArrowLeft";
    case 0x26:
        return "ArrowUp";
    case 0x27:
        return "ArrowRight";
    case 0x28:
        return "ArrowDown";
    case 0x2E:
        return "Delete";
    default:
        return std::string();
    }
}

std::string CharacterText(u32 code)
{
    std::string text;
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0xFFFF)
        return text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

}

void Browser::SendMouse(const char* type, int x, int y, const char* button)
{
    m_page->DispatchMouse(type, x, y, button, std::string_view(button) == "none" ? 0 : 1, 0, 0.0);
}

void Browser::HandleRawInput(u32 message, u32 wParam, u32 lParam)
{
    GameObject* owner = GetOwner();
    GameObject* space = owner ? (owner->GetSpace() ? owner->GetSpace() : owner) : nullptr;
    if (space && space->Has<TimeSpace>() && space->Get<TimeSpace>()->m_paused)
        return;
    // Input for a page that does not exist goes nowhere rather than waiting for one.
    if (!HasPage())
        return;
    ViewSizes sizes = GetViewSizes();
    u32 pageWidth = m_width ? m_width : static_cast<u32>(std::max(0, sizes.viewport.x));
    u32 pageHeight = m_height ? m_height : static_cast<u32>(std::max(0, sizes.viewport.y));
    int x = ViewCoordinate(lParam & 0xFFFF, sizes.window.x, sizes.backBuffer.x, sizes.viewport.x, pageWidth);
    int y = ViewCoordinate(lParam >> 16, sizes.window.y, sizes.backBuffer.y, sizes.viewport.y, pageHeight);

    switch (message) {
    case WindowMessage::SetFocus:
    case WindowMessage::KillFocus:
        // Keys let go while the window had no focus never come up here.
        m_heldModifiers = 0;
        m_page->SetFocus(message == WindowMessage::SetFocus);
        break;
    case WindowMessage::KeyDown:
    case WindowMessage::SysKeyDown:
        // A held key's repeats reach the page marked as such: text fields repeat, menus act once.
        m_heldModifiers |= ModifierOf(wParam);
        m_page->DispatchKey("rawKeyDown", static_cast<int>(wParam), KeyName(wParam),
            m_heldModifiers | (message == WindowMessage::SysKeyDown ? AltModifier : 0), std::string(),
            (lParam & KeyFlags::PreviouslyDown) != 0);
        break;
    case WindowMessage::KeyUp:
    case WindowMessage::SysKeyUp:
        m_heldModifiers &= ~ModifierOf(wParam);
        m_page->DispatchKey("keyUp", static_cast<int>(wParam), KeyName(wParam),
            m_heldModifiers | (message == WindowMessage::SysKeyUp ? AltModifier : 0), std::string());
        break;
    case WindowMessage::Char:
    case SysChar:
    case ImeChar:
        m_page->DispatchKey("char", 0, std::string(), m_heldModifiers | (message == SysChar ? AltModifier : 0),
            CharacterText(wParam), (lParam & KeyFlags::PreviouslyDown) != 0);
        break;
    case WindowMessage::MouseMove:
        // One move per page per frame: the first one's position.
        if (m_mouseMoves == 0) {
            SendMouse("mouseMoved", x, y, "none");
            ++m_mouseMoves;
        }
        break;
    case WindowMessage::LButtonDown:
    case WindowMessage::RButtonDown:
        if (!(wParam & MouseKeyFlags::Shift))
            SendMouse("mousePressed", x, y, message == WindowMessage::LButtonDown ? "left" : "right");
        break;
    case WindowMessage::LButtonUp:
    case WindowMessage::RButtonUp:
        SendMouse("mouseReleased", x, y, message == WindowMessage::LButtonUp ? "left" : "right");
        break;
    case WindowMessage::MouseWheel:
        // A wheel step away from the player scrolls up: the page's delta has the other sign.
        m_page->DispatchMouse("mouseWheel", x, y, "none", 0, 0, -static_cast<double>(static_cast<i16>(wParam >> 16)));
        break;
    case WindowMessage::MouseLeave:
        m_page->DispatchMouse("mouseMoved", -1, -1, "none", 0, 0, 0.0);
        break;
    default:
        break;
    }
}

void Browser::HandleGamepadInput(u32 button, bool pressed)
{
    u32 key = button < sizeof PadKeys / sizeof PadKeys[0] ? PadKeys[button] : 0x70;
    // A control going down presses the key, coming up releases it.
    HandleRawInput(pressed ? WindowMessage::KeyDown : WindowMessage::KeyUp, key, PadKeyFlags);
}

}
