#include "Platform/Input/VirtualKeys.h"

#include <SDL2/SDL_scancode.h>

namespace Orlavane {

namespace {

struct KeyRow {
    SDL_Scancode scancode;
    VirtualKey key;
};

constexpr VirtualKey Key(u8 code, u8 scanCode, bool extended = false)
{
    return VirtualKey{code, scanCode, extended};
}

const KeyRow KeyTable[] = {
    {SDL_SCANCODE_A, Key('A', 0x1E)},
    {SDL_SCANCODE_B, Key('B', 0x30)},
    {SDL_SCANCODE_C, Key('C', 0x2E)},
    {SDL_SCANCODE_D, Key('D', 0x20)},
    {SDL_SCANCODE_E, Key('E', 0x12)},
    {SDL_SCANCODE_F, Key('F', 0x21)},
    {SDL_SCANCODE_G, Key('G', 0x22)},
    {SDL_SCANCODE_H, Key('H', 0x23)},
    {SDL_SCANCODE_I, Key('I', 0x17)},
    {SDL_SCANCODE_J, Key('J', 0x24)},
    {SDL_SCANCODE_K, Key('K', 0x25)},
    {SDL_SCANCODE_L, Key('L', 0x26)},
    {SDL_SCANCODE_M, Key('M', 0x32)},
    {SDL_SCANCODE_N, Key('N', 0x31)},
    {SDL_SCANCODE_O, Key('O', 0x18)},
    {SDL_SCANCODE_P, Key('P', 0x19)},
    {SDL_SCANCODE_Q, Key('Q', 0x10)},
    {SDL_SCANCODE_R, Key('R', 0x13)},
    {SDL_SCANCODE_S, Key('S', 0x1F)},
    {SDL_SCANCODE_T, Key('T', 0x14)},
    {SDL_SCANCODE_U, Key('U', 0x16)},
    {SDL_SCANCODE_V, Key('V', 0x2F)},
    {SDL_SCANCODE_W, Key('W', 0x11)},
    {SDL_SCANCODE_X, Key('X', 0x2D)},
    {SDL_SCANCODE_Y, Key('Y', 0x15)},
    {SDL_SCANCODE_Z, Key('Z', 0x2C)},

    {SDL_SCANCODE_1, Key('1', 0x02)},
    {SDL_SCANCODE_2, Key('2', 0x03)},
    {SDL_SCANCODE_3, Key('3', 0x04)},
    {SDL_SCANCODE_4, Key('4', 0x05)},
    {SDL_SCANCODE_5, Key('5', 0x06)},
    {SDL_SCANCODE_6, Key('6', 0x07)},
    {SDL_SCANCODE_7, Key('7', 0x08)},
    {SDL_SCANCODE_8, Key('8', 0x09)},
    {SDL_SCANCODE_9, Key('9', 0x0A)},
    {SDL_SCANCODE_0, Key('0', 0x0B)},

    {SDL_SCANCODE_RETURN, Key(VirtualKeyCode::Return, 0x1C)},
    {SDL_SCANCODE_ESCAPE, Key(VirtualKeyCode::Escape, 0x01)},
    {SDL_SCANCODE_BACKSPACE, Key(VirtualKeyCode::Back, 0x0E)},
    {SDL_SCANCODE_TAB, Key(VirtualKeyCode::Tab, 0x0F)},
    {SDL_SCANCODE_SPACE, Key(VirtualKeyCode::Space, 0x39)},
    {SDL_SCANCODE_MINUS, Key(189, 0x0C)},
    {SDL_SCANCODE_EQUALS, Key(187, 0x0D)},
    {SDL_SCANCODE_LEFTBRACKET, Key(219, 0x1A)},
    {SDL_SCANCODE_RIGHTBRACKET, Key(221, 0x1B)},
    {SDL_SCANCODE_BACKSLASH, Key(220, 0x2B)},
    {SDL_SCANCODE_NONUSHASH, Key(220, 0x2B)},
    {SDL_SCANCODE_SEMICOLON, Key(186, 0x27)},
    {SDL_SCANCODE_APOSTROPHE, Key(222, 0x28)},
    {SDL_SCANCODE_GRAVE, Key(192, 0x29)},
    {SDL_SCANCODE_COMMA, Key(188, 0x33)},
    {SDL_SCANCODE_PERIOD, Key(190, 0x34)},
    {SDL_SCANCODE_SLASH, Key(191, 0x35)},
    {SDL_SCANCODE_NONUSBACKSLASH, Key(226, 0x56)},
    {SDL_SCANCODE_CAPSLOCK, Key(20, 0x3A)},

    {SDL_SCANCODE_F1, Key(112, 0x3B)},
    {SDL_SCANCODE_F2, Key(113, 0x3C)},
    {SDL_SCANCODE_F3, Key(114, 0x3D)},
    {SDL_SCANCODE_F4, Key(115, 0x3E)},
    {SDL_SCANCODE_F5, Key(116, 0x3F)},
    {SDL_SCANCODE_F6, Key(117, 0x40)},
    {SDL_SCANCODE_F7, Key(118, 0x41)},
    {SDL_SCANCODE_F8, Key(119, 0x42)},
    {SDL_SCANCODE_F9, Key(120, 0x43)},
    {SDL_SCANCODE_F10, Key(121, 0x44)},
    {SDL_SCANCODE_F11, Key(122, 0x57)},
    {SDL_SCANCODE_F12, Key(123, 0x58)},

    {SDL_SCANCODE_PRINTSCREEN, Key(44, 0x37, true)},
    {SDL_SCANCODE_SCROLLLOCK, Key(145, 0x46)},
    {SDL_SCANCODE_PAUSE, Key(19, 0x45)},
    {SDL_SCANCODE_INSERT, Key(45, 0x52, true)},
    {SDL_SCANCODE_DELETE, Key(46, 0x53, true)},
    {SDL_SCANCODE_HOME, Key(36, 0x47, true)},
    {SDL_SCANCODE_END, Key(35, 0x4F, true)},
    {SDL_SCANCODE_PAGEUP, Key(33, 0x49, true)},
    {SDL_SCANCODE_PAGEDOWN, Key(34, 0x51, true)},
    {SDL_SCANCODE_LEFT, Key(VirtualKeyCode::Left, 0x4B, true)},
    {SDL_SCANCODE_UP, Key(VirtualKeyCode::Up, 0x48, true)},
    {SDL_SCANCODE_RIGHT, Key(VirtualKeyCode::Right, 0x4D, true)},
    {SDL_SCANCODE_DOWN, Key(VirtualKeyCode::Down, 0x50, true)},

    {SDL_SCANCODE_NUMLOCKCLEAR, Key(144, 0x45, true)},
    {SDL_SCANCODE_KP_DIVIDE, Key(111, 0x35, true)},
    {SDL_SCANCODE_KP_MULTIPLY, Key(106, 0x37)},
    {SDL_SCANCODE_KP_MINUS, Key(109, 0x4A)},
    {SDL_SCANCODE_KP_PLUS, Key(107, 0x4E)},
    {SDL_SCANCODE_KP_ENTER, Key(VirtualKeyCode::Return, 0x1C, true)},
    {SDL_SCANCODE_KP_PERIOD, Key(110, 0x53)},
    {SDL_SCANCODE_KP_0, Key(96, 0x52)},
    {SDL_SCANCODE_KP_1, Key(97, 0x4F)},
    {SDL_SCANCODE_KP_2, Key(98, 0x50)},
    {SDL_SCANCODE_KP_3, Key(99, 0x51)},
    {SDL_SCANCODE_KP_4, Key(100, 0x4B)},
    {SDL_SCANCODE_KP_5, Key(101, 0x4C)},
    {SDL_SCANCODE_KP_6, Key(102, 0x4D)},
    {SDL_SCANCODE_KP_7, Key(103, 0x47)},
    {SDL_SCANCODE_KP_8, Key(104, 0x48)},
    {SDL_SCANCODE_KP_9, Key(105, 0x49)},

    {SDL_SCANCODE_LSHIFT, Key(VirtualKeyCode::Shift, 0x2A)},
    {SDL_SCANCODE_RSHIFT, Key(VirtualKeyCode::Shift, 0x36)},
    {SDL_SCANCODE_LCTRL, Key(VirtualKeyCode::Control, 0x1D)},
    {SDL_SCANCODE_RCTRL, Key(VirtualKeyCode::Control, 0x1D, true)},
    {SDL_SCANCODE_LALT, Key(VirtualKeyCode::Menu, 0x38)},
    {SDL_SCANCODE_RALT, Key(VirtualKeyCode::Menu, 0x38, true)},
    {SDL_SCANCODE_LGUI, Key(91, 0x5B, true)},
    {SDL_SCANCODE_RGUI, Key(92, 0x5C, true)},
    {SDL_SCANCODE_APPLICATION, Key(93, 0x5D, true)},
};

// Indexed by scancode, built once from the table above.
struct KeyIndex {
    VirtualKey keys[SDL_NUM_SCANCODES];

    KeyIndex()
    {
        for (const KeyRow& row : KeyTable)
            keys[row.scancode] = row.key;
    }
};

}

VirtualKey VirtualKeyOfScancode(int scancode)
{
    static const KeyIndex index;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return VirtualKey();
    return index.keys[scancode];
}

}
