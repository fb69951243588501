#pragma once
// The names of the messages input sends: on the engine for the whole program, and on a space for
// the objects in it.

namespace Orlavane::InputMessages {

// On the engine: () the window was closed; (u32 pad, bool pressed) a pad button's edge; (u32
// message, u32 wParam, u32 lParam) a window message passed on to the pages.
inline constexpr const char* QuitGame = "QuitGame";
inline constexpr const char* XBOXInput = "XBOXInput";
inline constexpr const char* RawInput = "RawInput";
// On a space: (WindowEvent event, WindowEventInfo info) any key, button or motion it was given.
inline constexpr const char* AnyInput = "AnyInput";

}
