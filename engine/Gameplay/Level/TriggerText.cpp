#include "Gameplay/Level/TriggerText.h"

namespace Orlavane {

namespace {

const char* Find(const char* begin, const char* end, char c)
{
    while (begin != end && *begin != c)
        ++begin;
    return begin;
}

// The characters from begin to end (excluded) without blanks at either end.
StringRange Trimmed(const char* begin, const char* end)
{
    while (begin != end && *begin == ' ')
        ++begin;
    while (end != begin && end[-1] == ' ')
        --end;
    return StringRange(const_cast<char*>(begin), const_cast<char*>(end) - 1);
}

}

bool TriggerText::Parse(StringRange text)
{
    arguments.Clear();
    const char* begin = text.begin();
    const char* end = text.end();
    const char* open = Find(begin, end, '(');
    if (open == end)
        return false;
    name = StringRange(const_cast<char*>(begin), const_cast<char*>(open) - 1);
    // A ")" before the "(" leaves no region at all.
    const char* close = Find(begin, end, ')');
    const char* regionBegin = open + 1;
    const char* regionEnd = close < regionBegin ? regionBegin : close;
    StringRange region = Trimmed(regionBegin, regionEnd);
    if (region.Empty())
        return true;
    const char* piece = region.begin();
    const char* last = region.end();
    while (piece != last) {
        const char* comma = Find(piece, last, ',');
        arguments.PushBack(Trimmed(piece, comma));
        piece = comma == last ? last : comma + 1;
    }
    return true;
}

}
