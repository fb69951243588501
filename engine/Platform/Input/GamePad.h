#pragma once
// Pad 0 as the engine reads it: the classic desktop game-pad state (a button word, triggers 0 to
// 255, thumbs from -32768 to 32767 with right and up positive), read from the platform's first
// game controller.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// The bits of GamePadState::buttons.
namespace GamePadButton {
constexpr u16 DpadUp = 0x0001;
constexpr u16 DpadDown = 0x0002;
constexpr u16 DpadLeft = 0x0004;
constexpr u16 DpadRight = 0x0008;
constexpr u16 Start = 0x0010;
constexpr u16 Back = 0x0020;
constexpr u16 LeftThumb = 0x0040;
constexpr u16 RightThumb = 0x0080;
constexpr u16 LeftShoulder = 0x0100;
constexpr u16 RightShoulder = 0x0200;
constexpr u16 A = 0x1000;
constexpr u16 B = 0x2000;
constexpr u16 X = 0x4000;
constexpr u16 Y = 0x8000;
}

struct GamePadState {
    u16 buttons = 0;
    u8 leftTrigger = 0;
    u8 rightTrigger = 0;
    i16 thumbLX = 0;
    i16 thumbLY = 0;
    i16 thumbRX = 0;
    i16 thumbRY = 0;
};

// A controller's axes as the platform reports them: sticks from -32768 to 32767 with right and
// down positive, triggers from 0 to 32767.
struct GamePadAxes {
    i16 leftX = 0;
    i16 leftY = 0;
    i16 rightX = 0;
    i16 rightY = 0;
    i16 leftTrigger = 0;
    i16 rightTrigger = 0;
};

// The pad state of a button word and the platform's axes: the sticks' vertical axes turned to
// up-positive, the triggers scaled to 0..255.
GamePadState GamePadStateOf(u16 buttons, const GamePadAxes& axes);

// Starts the platform's game controllers, so that pads can be read and their arrival and removal
// reach the window as device changes.
void EnableGamePads();

// The state of the pad of user (only user 0 has one): the first game controller attached. False,
// with state untouched, when no pad answers.
bool ReadGamePad(u32 user, GamePadState& state);

}
