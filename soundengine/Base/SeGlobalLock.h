#pragma once

#include "Platform/CSeLock.h"

namespace SE
{
// The engine's global lock. The audio thread holds it for a whole pass, the bank thread for each
// hierarchy item it loads. Lock order: this lock first, then the event manager's or the object
// index's locks, never the other way round. Built on first use, before any thread needs it.
CSeLock& SeGlobalLock();
} // namespace SE
