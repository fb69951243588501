#pragma once
// A bank description, one statement a line; every name becomes its id through GetIDFromString.
// The language is described in tools/BankBuilder/README.md.
#include "BankPlan.h"
#include "ScriptLines.h"

#include <string>

namespace Content {

// Reads a description; false with the first error and its line.
bool ReadBankPlan(const std::string& description, const KnownNames& known, BankPlan& plan, ScriptError& error);
// Lends the names of a description to others (their buses, parameters, game syncs ...).
void AddKnownNames(const BankPlan& plan, KnownNames& known);

}
