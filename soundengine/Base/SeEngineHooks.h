#pragma once

// The hooks the music engine registers with the core.

#include "Base/SeTypes.h"

namespace SE
{
class CSeLoadedBank;

// Called by the state manager before a state changes; true holds the change back.
using SeStateChangeHook = bool (*)(SeStateGroupID stateGroup, SeStateID state);
// Called by the bank reader for hierarchy items of a type it has no loader for; SE_NotHandled means
// not mine.
using SeHircItemHook = SERESULT (*)(const void* itemHeader, CSeLoadedBank* bank, SeBankID bankId);
} // namespace SE
