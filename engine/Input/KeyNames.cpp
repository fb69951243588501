#include "Input/KeyNames.h"

#include "Platform/Input/InputKey.h"

#include <string_view>

namespace Orlavane {

namespace {

struct KeyName {
    std::string_view name;
    u32 code;
};

const KeyName KeyNameTable[] = {
    {"LeftClick", 0},
    {"RightClick", 2},
    {"VK_LEFT", 37},
    {"VK_RIGHT", 39},
    {"VK_UP", 38},
    {"VK_DOWN", 40},
    {"Escape", 27},
    {"Tilde", 192},
    {"Backspace", 8},
    {"Shift", 16},
    {"XBOX_A", 271},
    {"XBOX_B", 272},
    {"XBOX_X", 273},
    {"XBOX_Y", 274},
    {"XBOX_Start", 265},
    {"XBOX_Back", 266},
    {"XBOX_Dpad_Up", 261},
    {"XBOX_Dpad_Down", 262},
    {"XBOX_Dpad_Left", 263},
    {"XBOX_Dpad_Right", 264},
    {"XBOX_Left_Bumper", 269},
    {"XBOX_Right_Bumper", 270},
    {"XBOX_Left_Stick", 267},
    {"XBOX_Right_Stick", 268},
};

}

u32 KeyNameToCode(StringRange name)
{
    if (name.Size() == 1)
        return static_cast<unsigned char>(name.Front());
    std::string_view text = name.View();
    for (const KeyName& entry : KeyNameTable) {
        if (entry.name == text)
            return entry.code;
    }
    return InputKey::NoKey;
}

}
