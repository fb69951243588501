#pragma once
// A growable text buffer; every text form of the engine is written into one.
#include "Containers/Range.h"

#include <cstdarg>
#include <cstddef>

namespace Orlavane {

class StringBuilder {
public:
    StringBuilder() = default;
    // Capacity twice the source's length plus 10.
    StringBuilder(const StringBuilder& other);
    StringBuilder& operator=(const StringBuilder& other);
    ~StringBuilder();

    // Capacity one and a half times the range's length plus 10.
    static StringBuilder FromRange(StringRange range);

    // Reallocates to capacity n, keeping the text; n below the length reports and keeps the buffer.
    void Grow(std::size_t capacity);
    void Append(StringRange text);
    void Append(char c);
    // Formats at most bound characters at the end.
    void AppendFormat(const char* format, int bound, ...) __attribute__((format(printf, 2, 4)));
    void AppendFormatV(const char* format, int bound, std::va_list args);
    // Drops the text and keeps the buffer.
    void Clear();
    // Removes the last count characters.
    void Shrink(std::size_t count);

    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_begin); }
    std::size_t Capacity() const { return static_cast<std::size_t>(m_capacityEnd - m_begin); }
    bool Empty() const { return m_end == m_begin; }
    // NUL-terminated; "" while no buffer exists.
    const char* CStr() const { return m_begin ? m_begin : ""; }
    const char* Begin() const { return m_begin; }
    const char* End() const { return m_end; }
    StringRange Range() const;

    bool operator==(const StringBuilder& other) const;

private:
    char* m_begin = nullptr;
    char* m_end = nullptr;
    char* m_capacityEnd = nullptr;
};

// A double-quote character, the text, a double-quote character.
void AppendQuoted(StringBuilder& builder, StringRange text);

}
