#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Notifications a post asked for: (callback type bit, its information record).
using SeCallbackFunc = void (*)(SeUInt32 callbackType, void* callbackInfo);
} // namespace SE
