#pragma once
// Substitution of named variables written between two dollar signs ("line $line$"), applied to
// error texts. "$$" writes one dollar sign.
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

class Variant;

// A name that is not among the variables is reported and stays in the text as it was written.
// Inside OutputManager::Error that report is a double error, so the error is shown unformatted.
String FormatString(StringRange text, const HashMap<String, Variant>& variables);

}
