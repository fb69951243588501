#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// How a new value is applied: as an offset added to the current value, or as the value itself.
enum SeValueMeaning : SeUInt32
{
    SeValueMeaning_Default = 0,
    SeValueMeaning_Independent = 1, // absolute
    SeValueMeaning_Offset = 2,
};
} // namespace SE
