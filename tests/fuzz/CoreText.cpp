// fuzz-target-of: engine
// Text forms, ranges, the parser and a hash map driven by arbitrary bytes: nothing may read out
// of bounds, and every text that can be written so that it reads back does.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Containers/StringBuilder.h"
#include "Containers/StringText.h"
#include "Shared/Parser.h"

#include <cstdint>
#include <cstring>

namespace CoreTextCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_INITIALIZE(CoreText, int*, char***)
{
    FuzzSetup::QuietOutput();
    return 0;
}

LF_FUZZ_TARGET(CoreText, const uint8_t* data, size_t size)
{
    FuzzSetup::InputCopy input(data, size);
    StringRange text = input.Text();

    // Reading every value off the front of the text.
    StringRange cursor = text;
    while (!cursor.Empty()) {
        const char* before = cursor.first;
        String value;
        StringFromText(value, cursor);
        Check(cursor.first > before);
        // Writing it back and reading again gives the same value (unless it holds both quotes).
        bool both = std::memchr(value.CStr(), '"', static_cast<size_t>(value.Size()))
            && std::memchr(value.CStr(), '\'', static_cast<size_t>(value.Size()));
        StringBuilder builder;
        StringToText(value, builder);
        StringRange again = builder.Range();
        String reread;
        StringFromText(reread, again);
        Check(both || reread == value);
    }

    // The parser's cursor never leaves the text.
    {
        Parser parser(text);
        for (int step = 0; step < 64 && !parser.AtEnd(); ++step) {
            parser.SkipWhitespace();
            parser.Match("true");
            StringRange piece;
            parser.ReadUntil(step % 2 ? ',' : '\n', piece);
            Check(piece.Empty() || (piece.first >= text.first && piece.last <= text.last));
        }
        parser.SetPosition(text.first);
        Check(parser.Line() >= 1);
    }

    // Searches and splits stay inside the text.
    for (const StringRange& piece : SplitAtQuestions(text))
        Check(piece.Empty() || (piece.first >= text.first && piece.last <= text.last));
    if (size > 2) {
        StringRange pattern(text.first, text.first + (data[0] % 3));
        StringRange found = StringRange::Find(StringRange(text.first + 1, text.last), pattern);
        Check(found.Empty() || StringRange::Equals(found, pattern));
    }

    // A map driven by the bytes: insertions and removals of short keys agree with a reference.
    HashMap<String, int> map;
    int present[64] = {};
    for (size_t i = 0; i + 1 < size; i += 2) {
        char key[2] = {static_cast<char>('A' + data[i] % 64), 0};
        int slot = data[i] % 64;
        if (data[i + 1] & 1) {
            map.Insert(String::FromCString(key), slot);
            present[slot] = 1;
        } else if (present[slot]) {
            Check(map.Remove(StringRange(key)));
            present[slot] = 0;
        }
    }
    int count = 0;
    for (int slot = 0; slot < 64; ++slot) {
        char key[2] = {static_cast<char>('A' + slot), 0};
        Check((map.Find(StringRange(key)) != nullptr) == (present[slot] != 0));
        count += present[slot];
    }
    Check(static_cast<int>(map.Count()) == count);
    return 0;
}

} // namespace CoreTextCases
