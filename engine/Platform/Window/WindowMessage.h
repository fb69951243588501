#pragma once
// The window's raw messages. Platform events are turned into these so that everything reading
// raw messages (the "RawInput" message of the pages, raw-message callbacks) sees the classic
// desktop shape: an identifier with two parameters, key codes as virtual keys, mouse positions as
// client coordinates packed into lParam, wheel steps of 120.
#include "Meta/PrimitiveTypes.h"

#include <cstdint>

namespace Orlavane {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

namespace WindowMessage {
constexpr u32 Size = 0x0005;
constexpr u32 Activate = 0x0006;
constexpr u32 SetFocus = 0x0007;
constexpr u32 KillFocus = 0x0008;
constexpr u32 Close = 0x0010;
constexpr u32 Quit = 0x0012;
constexpr u32 Input = 0x00FF;
constexpr u32 KeyDown = 0x0100;
constexpr u32 KeyUp = 0x0101;
constexpr u32 Char = 0x0102;
constexpr u32 SysKeyDown = 0x0104;
constexpr u32 SysKeyUp = 0x0105;
constexpr u32 MouseMove = 0x0200;
constexpr u32 LButtonDown = 0x0201;
constexpr u32 LButtonUp = 0x0202;
constexpr u32 RButtonDown = 0x0204;
constexpr u32 RButtonUp = 0x0205;
constexpr u32 MButtonDown = 0x0207;
constexpr u32 MButtonUp = 0x0208;
constexpr u32 MouseWheel = 0x020A;
constexpr u32 XButtonDown = 0x020B;
constexpr u32 XButtonUp = 0x020C;
constexpr u32 DeviceChange = 0x0219;
constexpr u32 EnterSizeMove = 0x0231;
constexpr u32 ExitSizeMove = 0x0232;
constexpr u32 MouseLeave = 0x02A3;
// Carries a FileChange from the directory watcher in wParam; the window frees it.
constexpr u32 User = 0x0400;
}

// Kinds of a size message (its wParam).
namespace SizeKind {
constexpr WParam Restored = 0;
constexpr WParam Minimized = 1;
constexpr WParam Maximized = 2;
}

// Low word of an activation message's wParam; its high word is set while minimized.
namespace ActivateKind {
constexpr WParam Inactive = 0;
constexpr WParam Active = 1;
}

// Button and modifier flags in the wParam of mouse messages.
namespace MouseKeyFlags {
constexpr WParam LButton = 0x0001;
constexpr WParam RButton = 0x0002;
constexpr WParam Shift = 0x0004;
constexpr WParam Control = 0x0008;
constexpr WParam MButton = 0x0010;
constexpr WParam XButton1 = 0x0020;
constexpr WParam XButton2 = 0x0040;
}

// One wheel notch.
constexpr int WheelDelta = 120;

// The bits of a key message's lParam: repeat count, scan code, extended key, Alt held, key
// already down (an auto-repeat), key going up.
namespace KeyFlags {
constexpr LParam Extended = LParam(1) << 24;
constexpr LParam AltDown = LParam(1) << 29;
constexpr LParam PreviouslyDown = LParam(1) << 30;
constexpr LParam Released = LParam(1) << 31;
}

// The raw input record an Input message points to (its lParam), valid while the message is
// handled. Only relative mouse motion is produced.
struct RawMouseInput {
    static constexpr u32 TypeMouse = 0;
    static constexpr u16 MoveAbsolute = 1;

    u32 type = TypeMouse;
    u16 flags = 0;
    i32 lastX = 0;
    i32 lastY = 0;
};

constexpr u16 LowWord(std::uintptr_t value)
{
    return static_cast<u16>(value & 0xFFFF);
}
constexpr u16 HighWord(std::uintptr_t value)
{
    return static_cast<u16>((value >> 16) & 0xFFFF);
}
// Two 16-bit halves, as client coordinates are packed (each cut to 16 bits).
constexpr LParam MakeLParam(int low, int high)
{
    return static_cast<LParam>(
        (static_cast<std::uint32_t>(low) & 0xFFFF) | ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}

}
