#pragma once
// Reads a ".trr" text through the reflection system and writes it back with JSONOutput, as the
// engine writes its own data files.
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

class MetaData;

// The first root member of text, read as a value of type, or as a typed value ("Name = { ... }")
// when type is null, then written under the same member name. Faults of the text are reported
// through the OutputManager (naming origin, the text's path, where given) and whatever could be
// read is written. A root holding a typed value of a type other than type is reported and gives
// an empty text; one of that very type is read as a typed value.
String RewriteTrr(StringRange text, MetaData* type, StringRange origin = StringRange());

}
