#pragma once
// Substitution of named variables written between two dollar signs ("line $line$"), applied to
// error texts. "$$" writes one dollar sign.
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

class Variant;

// A name that is not among the variables stays in the text as it was written: the formatting
// runs while an error is shown, where a report of its own could only hide that error.
String FormatString(StringRange text, const HashMap<String, Variant>& variables);

}
