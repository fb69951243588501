#pragma once
// A key code: a virtual key (up to 255), a mouse button (0 left, 1 middle, 2 right) or a pad
// button (261 to 274); 317 codes in all.
#include "Meta/MetaOf.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

struct InputKey {
    // No key has this code; the window's key before its first key event.
    static constexpr u32 NoKey = 0xFFFF;
    // Every key code lies below this.
    static constexpr u32 Count = 317;
    // Pad button i has the code FirstPadButton + i.
    static constexpr u32 FirstPadButton = 261;

    u32 id = NoKey;
};

LF_META_DECLARE(InputKey)

}
