#pragma once
// The names by which a space's bindings name their keys.
#include "Containers/Range.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// The key code of a binding's key name, matched exactly: a one-character name is the character's
// byte value (capital letters and digits are their keys' codes), longer names come from a fixed
// table (LeftClick, VK_LEFT, Escape, XBOX_A ...). Any other name gives InputKey::NoKey.
u32 KeyNameToCode(StringRange name);

}
