#pragma once
// Text of data as it goes into a report: a terminal must never receive raw binary, and a piece of
// a file quoted in a report must not bury the report under megabytes of it.
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

// Control characters other than line break and tab, DEL and bytes that are not part of valid
// UTF-8 are shown as \xHH; everything else is kept.
String EscapeUnprintable(StringRange text);

// At most DataExcerptLength characters of text (escaped as above); a longer text is cut and its
// size in bytes follows: "abc... (10485760 bytes)".
constexpr int DataExcerptLength = 64;
String DataExcerpt(StringRange text);

}
