#include "Shared/ReportText.h"

#include "Containers/StringBuilder.h"

#include <cstdio>

namespace Orlavane {

namespace {

// The length of the valid UTF-8 sequence of two to four bytes at text, or 0.
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t available)
{
    unsigned char lead = text[0];
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || length > available)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((text[i] & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && text[1] < 0xA0) || (lead == 0xED && text[1] > 0x9F) || (lead == 0xF0 && text[1] < 0x90)
        || (lead == 0xF4 && text[1] > 0x8F))
        return 0;
    return length;
}

void AppendEscaped(StringBuilder& out, StringRange text)
{
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text.first);
    const unsigned char* end = c + text.Size();
    const unsigned char* plain = c;
    while (c < end) {
        std::size_t keep = 1;
        if (*c >= 0x80)
            keep = Utf8SequenceLength(c, static_cast<std::size_t>(end - c));
        else if ((*c < 0x20 && *c != '\n' && *c != '\t') || *c == 0x7F)
            keep = 0;
        if (keep) {
            c += keep;
            continue;
        }
        out.Append(StringRange::FromSize(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(c - plain)));
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", *c);
        out.Append(StringRange(escaped));
        plain = ++c;
    }
    out.Append(StringRange::FromSize(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(end - plain)));
}

}

String EscapeUnprintable(StringRange text)
{
    StringBuilder out;
    AppendEscaped(out, text);
    return String::FromRange(out.Range());
}

String DataExcerpt(StringRange text)
{
    std::size_t size = text.Size();
    if (size <= static_cast<std::size_t>(DataExcerptLength))
        return EscapeUnprintable(text);
    // Cut before a UTF-8 continuation byte would be split from its lead.
    std::size_t cut = static_cast<std::size_t>(DataExcerptLength);
    while (cut > 0 && (static_cast<unsigned char>(text.first[cut]) & 0xC0) == 0x80)
        --cut;
    StringBuilder out;
    AppendEscaped(out, StringRange::FromSize(text.first, cut));
    out.AppendFormat("... (%zu bytes)", 40, size);
    return String::FromRange(out.Range());
}

}
