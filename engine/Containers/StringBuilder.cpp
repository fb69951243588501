#include "Containers/StringBuilder.h"

#include "Containers/Allocation.h"
#include "Containers/ReportError.h"

#include <cstdio>
#include <cstring>

namespace Orlavane {

StringBuilder::StringBuilder(const StringBuilder& other)
{
    std::size_t size = other.Size();
    if (size == 0)
        return;
    Grow(2 * size + 10);
    std::memcpy(m_begin, other.m_begin, size);
    m_end = m_begin + size;
    *m_end = 0;
}

StringBuilder& StringBuilder::operator=(const StringBuilder& other)
{
    if (this == &other)
        return *this;
    Clear();
    std::size_t size = other.Size();
    if (size == 0)
        return *this;
    if (Capacity() < size)
        Grow(2 * size + 10);
    std::memcpy(m_begin, other.m_begin, size);
    m_end = m_begin + size;
    *m_end = 0;
    return *this;
}

StringBuilder::~StringBuilder()
{
    AlignedFree(m_begin);
}

StringBuilder StringBuilder::FromRange(StringRange range)
{
    StringBuilder builder;
    std::size_t size = range.Size();
    builder.Grow(size * 3 / 2 + 10);
    if (size > 0)
        std::memcpy(builder.m_begin, range.first, size);
    builder.m_end = builder.m_begin + size;
    *builder.m_end = 0;
    return builder;
}

void StringBuilder::Grow(std::size_t capacity)
{
    std::size_t size = Size();
    if (capacity < size) {
        ReportError("StringBuilder", 33, "Attempting to grow to an invalid size.");
        return;
    }
    char* block = static_cast<char*>(ResizeBlock(m_begin, capacity + 1));
    block[size] = 0;
    m_begin = block;
    m_end = block + size;
    m_capacityEnd = block + capacity;
}

void StringBuilder::Append(StringRange text)
{
    std::size_t length = text.Size();
    std::size_t size = Size();
    // A builder without a buffer still needs one for the terminating NUL.
    if (!m_begin || Capacity() < size + length) {
        // The text may be part of this builder's own buffer, which growing frees.
        bool inside = length > 0 && text.first >= m_begin && text.first < m_end;
        std::size_t offset = inside ? static_cast<std::size_t>(text.first - m_begin) : 0;
        Grow(2 * (size + length) + 10);
        if (inside)
            text.first = m_begin + offset;
    }
    if (length > 0)
        std::memmove(m_end, text.first, length);
    m_end += length;
    *m_end = 0;
}

void StringBuilder::Append(char c)
{
    Append(StringRange(&c, &c));
}

void StringBuilder::AppendFormat(const char* format, int bound, ...)
{
    std::va_list args;
    va_start(args, bound);
    AppendFormatV(format, bound, args);
    va_end(args);
}

void StringBuilder::AppendFormatV(const char* format, int bound, std::va_list args)
{
    if (bound < 0)
        bound = 0;
    std::size_t room = Capacity() - Size();
    if (room < static_cast<std::size_t>(bound))
        Grow(2 * (Size() + static_cast<std::size_t>(bound)) + 5);
    if (!m_begin)
        Grow(0);
    int written = std::vsnprintf(m_end, static_cast<std::size_t>(bound) + 1, format, args);
    // A text longer than the bound keeps what was written.
    if (written < 0)
        written = 0;
    if (written > bound)
        written = bound;
    m_end += written;
    *m_end = 0;
}

void StringBuilder::Clear()
{
    m_end = m_begin;
    if (m_end)
        *m_end = 0;
}

void StringBuilder::Shrink(std::size_t count)
{
    if (count > Size())
        count = Size();
    m_end -= count;
    if (m_end)
        *m_end = 0;
}

StringRange StringBuilder::Range() const
{
    if (m_end == m_begin)
        return StringRange();
    return StringRange(m_begin, m_end - 1);
}

bool StringBuilder::operator==(const StringBuilder& other) const
{
    std::size_t size = Size();
    return size == other.Size() && (size == 0 || std::memcmp(m_begin, other.m_begin, size) == 0);
}

void AppendQuoted(StringBuilder& builder, StringRange text)
{
    builder.Append('"');
    builder.Append(text);
    builder.Append('"');
}

}
