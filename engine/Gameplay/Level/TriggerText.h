#pragma once
// The form of the trigger texts of level data: a function name, then its arguments in
// parentheses, separated by commas, as in «DisplayMessage(Hello)». Blanks (spaces) are trimmed
// around the arguments, never around the name.
#include "Containers/Array.h"
#include "Containers/Range.h"

namespace Orlavane {

struct TriggerText {
    // Everything before the first "(".
    StringRange name;
    // Views into the text: the pieces of the region between the first "(" and the first ")" of
    // the text (or its end). An empty region gives none; a trailing comma adds nothing after it.
    Array<StringRange> arguments;

    // Splits text; false (and nothing else) when it names no function: an empty text, or one
    // without "(".
    bool Parse(StringRange text);
};

}
