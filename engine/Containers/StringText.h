#pragma once
// The text forms of String and StringRange: written between double quotes, read from the front
// of a cursor with either quote character, or as the whole rest of the cursor when unquoted.
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

class StringBuilder;

// Between double quotes; a text holding a double quote goes between apostrophes so that it reads
// back. A text holding both kinds cannot, and is reported.
void StringRangeToText(StringRange text, StringBuilder& builder);
void StringToText(const String& text, StringBuilder& builder);

// The value at the front of cursor, pointing into the cursor's text; cursor moves past it.
StringRange StringRangeFromText(StringRange& cursor);
void StringFromText(String& value, StringRange& cursor);

}
