#pragma once
// Reads a value of the target's type from the parser's reading position with the type's text
// form, and moves the parser past what was read.
namespace Orlavane {

class Parser;
class RefVariant;

// At the end of the text it reports "Already at the end, cannot get!" and reads nothing.
void ParserGet(Parser& parser, const RefVariant& target);

// The same over the text first .. last (the parser's remaining text), handed over in registers:
// the reading position is stored, never read back right after being stored, which a load of both
// halves at once would make wait for the stores.
void ParserGet(Parser& parser, const char* first, const char* last, const RefVariant& target);

}
