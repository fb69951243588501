#include "Input/KeyNames.h"

#include "Platform/Input/InputKey.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

TEST(KeyNamesTest, NamesGiveTheirKeyCodes)
{
    struct Case {
        const char* name;
        u32 code;
    };
    const Case cases[] = {
        // One character: its byte, which is the key's code for capitals and digits only.
        {"W", 87},
        {"A", 65},
        {"Z", 90},
        {"0", 48},
        {"9", 57},
        {" ", 32},
        {"w", 119},
        {"\xC0", 192},
        {"LeftClick", 0},
        {"RightClick", 2},
        {"VK_LEFT", 37},
        {"VK_UP", 38},
        {"VK_RIGHT", 39},
        {"VK_DOWN", 40},
        {"Escape", 27},
        {"Tilde", 192},
        {"Backspace", 8},
        {"Shift", 16},
        {"XBOX_Dpad_Up", 261},
        {"XBOX_Dpad_Down", 262},
        {"XBOX_Dpad_Left", 263},
        {"XBOX_Dpad_Right", 264},
        {"XBOX_Start", 265},
        {"XBOX_Back", 266},
        {"XBOX_Left_Stick", 267},
        {"XBOX_Right_Stick", 268},
        {"XBOX_Left_Bumper", 269},
        {"XBOX_Right_Bumper", 270},
        {"XBOX_A", 271},
        {"XBOX_B", 272},
        {"XBOX_X", 273},
        {"XBOX_Y", 274},
        // Exact and case-sensitive; names nobody gave a code, and no name at all, give none.
        {"escape", InputKey::NoKey},
        {"ESCAPE", InputKey::NoKey},
        {"Escape ", InputKey::NoKey},
        {"Tab", InputKey::NoKey},
        {"MiddleClick", InputKey::NoKey},
        {"XBOX_a", InputKey::NoKey},
        {"", InputKey::NoKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyNameToCode(StringRange(c.name)), c.code) << '"' << c.name << '"';
}

}
