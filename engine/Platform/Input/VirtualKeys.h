#pragma once
// The keyboard's key codes as the engine knows them: the desktop virtual-key numbers (letters
// 65-90, digits 48-57, keypad 96-105, arrows 37-40, F1-F12 112-123 ...) and the set-1 scan code
// that key messages carry, looked up from the platform's physical key (SDL scancode).
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

namespace VirtualKeyCode {
constexpr u8 Back = 8;
constexpr u8 Tab = 9;
constexpr u8 Return = 13;
constexpr u8 Shift = 16;
constexpr u8 Control = 17;
constexpr u8 Menu = 18;
constexpr u8 Escape = 27;
constexpr u8 Space = 32;
constexpr u8 Left = 37;
constexpr u8 Up = 38;
constexpr u8 Right = 39;
constexpr u8 Down = 40;
constexpr u8 Numpad0 = 96;
constexpr u8 F1 = 112;
constexpr u8 F10 = 121;
}

struct VirtualKey {
    // 0 when the physical key has no virtual key.
    u8 code = 0;
    u8 scanCode = 0;
    bool extended = false;
};

// The virtual key of an SDL scancode; both shift, control and alt keys give the generic code.
VirtualKey VirtualKeyOfScancode(int scancode);

}
