#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Narrow text is UTF-8 everywhere; wide text is UTF-16 (SeWChar code units).

// Length of a zero-terminated wide string in code units.
size_t WideLength(const SeWChar* text);

// Converts zero-terminated UTF-8 into at most capacity - 1 code units plus a terminator, never
// splitting a character; malformed bytes become U+FFFD. Returns the units written (no terminator).
size_t Utf8ToUtf16(const char* text, SeWChar* out, size_t capacity);

// Converts zero-terminated UTF-16 into at most capacity - 1 bytes plus a terminator, never
// splitting a character; unpaired surrogates become U+FFFD. Returns the bytes written.
size_t Utf16ToUtf8(const SeWChar* text, char* out, size_t capacity);
} // namespace SE
