#include "Platform/Input/VirtualKeys.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

TEST(VirtualKeysTest, PhysicalKeysGiveTheirVirtualKeyAndScanCode)
{
    struct Case {
        SDL_Scancode scancode;
        u8 code;
        u8 scanCode;
        bool extended;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, 65, 0x1E, false},
        {SDL_SCANCODE_Z, 90, 0x2C, false},
        {SDL_SCANCODE_1, 49, 0x02, false},
        {SDL_SCANCODE_0, 48, 0x0B, false},
        {SDL_SCANCODE_KP_0, 96, 0x52, false},
        {SDL_SCANCODE_KP_9, 105, 0x49, false},
        {SDL_SCANCODE_LEFT, 37, 0x4B, true},
        {SDL_SCANCODE_UP, 38, 0x48, true},
        {SDL_SCANCODE_RIGHT, 39, 0x4D, true},
        {SDL_SCANCODE_DOWN, 40, 0x50, true},
        {SDL_SCANCODE_ESCAPE, 27, 0x01, false},
        {SDL_SCANCODE_F1, 112, 0x3B, false},
        {SDL_SCANCODE_F12, 123, 0x58, false},
        {SDL_SCANCODE_LSHIFT, 16, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, 16, 0x36, false},
        {SDL_SCANCODE_LCTRL, 17, 0x1D, false},
        {SDL_SCANCODE_RCTRL, 17, 0x1D, true},
        {SDL_SCANCODE_LALT, 18, 0x38, false},
        {SDL_SCANCODE_SPACE, 32, 0x39, false},
        {SDL_SCANCODE_RETURN, 13, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, 13, 0x1C, true},
        {SDL_SCANCODE_TAB, 9, 0x0F, false},
        {SDL_SCANCODE_BACKSPACE, 8, 0x0E, false},
        {SDL_SCANCODE_SEMICOLON, 186, 0x27, false},
        {SDL_SCANCODE_DELETE, 46, 0x53, true},
        {SDL_SCANCODE_KP_PERIOD, 110, 0x53, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        VirtualKey key = VirtualKeyOfScancode(c.scancode);
        EXPECT_EQ(key.code, c.code);
        EXPECT_EQ(key.scanCode, c.scanCode);
        EXPECT_EQ(key.extended, c.extended);
    }
}

TEST(VirtualKeysTest, KeysWithoutAVirtualKeyAndOutOfRangeCodesGiveNone)
{
    for (int scancode : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_AC_BACK), -1, int(SDL_NUM_SCANCODES), 100000})
        EXPECT_EQ(VirtualKeyOfScancode(scancode).code, 0) << scancode;
}

}
