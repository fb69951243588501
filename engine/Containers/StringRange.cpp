#include "Containers/Array.h"
#include "Containers/Range.h"
#include "Containers/ReportError.h"

#include <cstring>

namespace Orlavane {

void ReportPopFrontOnEmpty()
{
    LF_ERROR("Attempted to pop front on empty range!");
}

template <>
StringRange StringRange::Find(StringRange text, StringRange pattern)
{
    std::size_t textSize = text.Size();
    std::size_t patternSize = pattern.Size();
    if (patternSize == 0 || patternSize > textSize)
        return StringRange();
    const char* cursor = text.first;
    const char* lastStart = text.first + (textSize - patternSize);
    while (cursor <= lastStart) {
        const void* hit = std::memchr(cursor, *pattern.first, static_cast<std::size_t>(lastStart - cursor) + 1);
        if (!hit)
            break;
        const char* start = static_cast<const char*>(hit);
        if (std::memcmp(start + 1, pattern.first + 1, patternSize - 1) == 0)
            return StringRange(start, start + patternSize - 1);
        cursor = start + 1;
    }
    return StringRange();
}

template <>
bool StringRange::StartsWith(StringRange text, StringRange prefix)
{
    std::size_t size = prefix.Size();
    return text.Size() >= size && std::memcmp(text.first, prefix.first, size) == 0;
}

template <>
bool StringRange::StartsWithNoCase(StringRange text, StringRange prefix)
{
    std::size_t size = prefix.Size();
    if (text.Size() < size)
        return false;
    // ASCII letters only fold, as in the "C" locale, without a call into the C library per letter.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (std::size_t i = 0; i < size; ++i) {
        if (lower(text.first[i]) != lower(prefix.first[i]))
            return false;
    }
    return true;
}

template <>
bool StringRange::EndsWith(StringRange text, StringRange suffix)
{
    std::size_t size = suffix.Size();
    std::size_t textSize = text.Size();
    return textSize >= size && std::memcmp(text.first + (textSize - size), suffix.first, size) == 0;
}

template <>
bool StringRange::Equals(StringRange a, StringRange b)
{
    std::size_t size = a.Size();
    return size == b.Size() && std::memcmp(a.first, b.first, size) == 0;
}

Array<StringRange> SplitAtQuestions(StringRange text)
{
    Array<StringRange> pieces;
    const char* pieceStart = text.first;
    for (const char* c = text.first; c <= text.last; ++c) {
        if (*c == '?') {
            pieces.PushBack(StringRange(pieceStart, c - 1));
            pieceStart = c + 1;
        }
    }
    pieces.PushBack(StringRange(pieceStart, text.last));
    return pieces;
}

}
