#pragma once

// The ids of names: events, banks, game syncs and the files of packages are all found by them.

#include "Base/SeTypes.h"

namespace SE::SoundEngine
{
// 32-bit FNV-1 of the lower-cased name (only 'A'-'Z' are folded); 0 for a null name.
SeUInt32 GetIDFromString(const char* name);
SeUInt32 GetIDFromString(const SeWChar* name);
} // namespace SE::SoundEngine
