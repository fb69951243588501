#include "Platform/SeTextConv.h"

namespace SE
{
namespace
{
constexpr char32_t Replacement = 0xFFFD;

// Decodes one UTF-8 character and advances the cursor; malformed input yields U+FFFD and skips one byte.
char32_t DecodeUtf8(const unsigned char*& p)
{
    unsigned char lead = *p;
    if (lead < 0x80)
    {
        ++p;
        return lead;
    }
    int extra;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        ++p;
        return Replacement;
    }
    for (int i = 1; i <= extra; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
        {
            ++p;
            return Replacement;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        ++p;
        return Replacement;
    }
    p += extra + 1;
    return value;
}
} // namespace

size_t WideLength(const SeWChar* text)
{
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    return length;
}

size_t Utf8ToUtf16(const char* text, SeWChar* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    size_t written = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p)
    {
        char32_t c = DecodeUtf8(p);
        size_t units = c >= 0x10000 ? 2 : 1;
        if (written + units > capacity - 1)
            break;
        if (units == 2)
        {
            c -= 0x10000;
            out[written++] = static_cast<SeWChar>(0xD800 + (c >> 10));
            out[written++] = static_cast<SeWChar>(0xDC00 + (c & 0x3FF));
        }
        else
            out[written++] = static_cast<SeWChar>(c);
    }
    out[written] = 0;
    return written;
}

size_t Utf16ToUtf8(const SeWChar* text, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    size_t written = 0;
    const SeWChar* p = text ? text : u"";
    while (*p)
    {
        char32_t c = *p++;
        if (c >= 0xD800 && c <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = Replacement;

        char bytes[4];
        size_t count;
        if (c < 0x80)
        {
            bytes[0] = static_cast<char>(c);
            count = 1;
        }
        else if (c < 0x800)
        {
            bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            count = 2;
        }
        else if (c < 0x10000)
        {
            bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
            count = 3;
        }
        else
        {
            bytes[0] = static_cast<char>(0xF0 | (c >> 18));
            bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
            count = 4;
        }
        if (written + count > capacity - 1)
            break;
        for (size_t i = 0; i < count; ++i)
            out[written++] = bytes[i];
    }
    out[written] = 0;
    return written;
}
} // namespace SE
