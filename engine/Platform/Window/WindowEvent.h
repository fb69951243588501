#pragma once
// What the window tells the rest of the engine, and the small enums that go with it.
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

enum class WindowEvent : u8 {
    minimized,
    maximized,
    closed,
    restored,
    lostFocus,
    lostMouse,
    gainedFocus,
    resizeBegin,
    resizeEnd,
    deviceConnected,
    mouseWheel,
    mouseMove,
    keyPressed,
    keyReleased,
    fileChange,
};

// fullscreen is a borderless window at its current size, windowedFullscreen a borderless window
// covering the screen; the exclusive full-screen mode is never used.
enum class WindowFormat : u8 { fullscreen, windowed, windowedFullscreen };

enum class KeyState : u8 { pressed, released };

// The key codes of the mouse buttons in key events.
enum class MouseButtons : u8 { left, middle, right, x1, x2 };

LF_META_DECLARE(WindowEvent)
LF_META_DECLARE(WindowFormat)
LF_META_DECLARE(KeyState)
LF_META_DECLARE(MouseButtons)

}
