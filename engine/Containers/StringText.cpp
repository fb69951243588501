#include "Containers/StringText.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"

#include <cstring>

namespace Orlavane {

void StringRangeToText(StringRange text, StringBuilder& builder)
{
    std::size_t size = text.Size();
    bool hasDouble = size > 0 && std::memchr(text.first, '"', size);
    if (!hasDouble) {
        AppendQuoted(builder, text);
        return;
    }
    bool hasSingle = std::memchr(text.first, '\'', size) != nullptr;
    if (hasSingle) {
        LF_ERROR("Text holding both quote characters cannot be written to read back: %.*s", static_cast<int>(size),
            text.first);
        AppendQuoted(builder, text);
        return;
    }
    builder.Append('\'');
    builder.Append(text);
    builder.Append('\'');
}

void StringToText(const String& text, StringBuilder& builder)
{
    StringRangeToText(text.Range(), builder);
}

StringRange StringRangeFromText(StringRange& cursor)
{
    if (cursor.Empty())
        return StringRange();
    char quote = *cursor.first;
    if (quote != '"' && quote != '\'') {
        StringRange value = cursor;
        cursor = StringRange(cursor.last + 1, cursor.last);
        return value;
    }
    const char* start = cursor.first + 1;
    std::size_t rest = static_cast<std::size_t>(cursor.last - cursor.first);
    const char* close = rest > 0 ? static_cast<const char*>(std::memchr(start, quote, rest)) : nullptr;
    if (!close) {
        StringRange value(start, cursor.last);
        cursor = StringRange(cursor.last + 1, cursor.last);
        return value;
    }
    StringRange value(start, close - 1);
    cursor = StringRange(close + 1, cursor.last);
    return value;
}

void StringFromText(String& value, StringRange& cursor)
{
    StringRange text = StringRangeFromText(cursor);
    // An empty text read from data is the shared empty String: a file of a million "" costs a
    // pointer for each, not a node.
    if (text.Empty())
        value = String();
    else
        value.AssignRange(text);
}

}
