#include "Serialization/JSONTree.h"

#include "Containers/ReportError.h"
#include "Shared/Parser.h"
#include "Shared/ReportText.h"

#include <bit>
#include <cstring>

namespace Orlavane {

namespace {

// Every character that is not printable ASCII other than space separates tokens.
bool IsWhitespace(char c)
{
    return c < 33 || c > 126;
}

// The high bit of each byte of word that is printable ASCII other than space (33 to 126). No sum
// carries into the next byte: the low seven bits plus 0x5F or 0x01 stay below 0x100.
std::uint64_t GraphicBytes(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    const std::uint64_t low = word & ~Highs;
    const std::uint64_t from33 = low + 0x5F * Ones;
    const std::uint64_t from127 = low + Ones;
    return from33 & ~from127 & ~word & Highs;
}

// The first character at or after c that is not whitespace, or last + 1. Most runs are short (a
// space, or a line break and an indent), where a test a byte keeps to branches the processor
// predicts; past eight blanks (aligned columns) the text is tested a machine word at a time.
[[gnu::always_inline]] inline const char* SkipBlanks(const char* c, const char* last)
{
    for (int i = 0; i < 8; ++i, ++c) {
        if (c > last || !IsWhitespace(*c))
            return c;
    }
    if constexpr (std::endian::native == std::endian::little) {
        while (last - c >= 7) {
            std::uint64_t word;
            std::memcpy(&word, c, sizeof word);
            if (const std::uint64_t graphic = GraphicBytes(word))
                return c + (std::countr_zero(graphic) >> 3);
            c += 8;
        }
    }
    while (c <= last && IsWhitespace(*c))
        ++c;
    return c;
}

// The characters that end a bare token, by byte: whitespace, "," and the closing characters.
struct TokenEnds {
    constexpr TokenEnds()
    {
        for (int b = 0; b < 256; ++b)
            m_ends[b] = b < 33 || b > 126 || b == ',' || b == '}' || b == ']';
    }
    bool operator()(char c) const { return m_ends[static_cast<unsigned char>(c)]; }
    bool m_ends[256] = {};
};
constexpr TokenEnds EndsToken;

// The characters that begin a value other than a bare token.
bool OpensCompound(char c)
{
    return c == '{' || c == '[' || c == '(' || c == '"' || c == '\'';
}

}

void JSONTree::Parse(StringRange text, Parser& parser)
{
    m_text = text.first;
    m_nodes.Clear();
    m_lists.Clear();
    m_parser = &parser;
    m_cur = text.first;
    m_last = text.Empty() ? text.first - 1 : text.last;
    m_stopped = false;
    m_reports = 0;

    m_root = Part();
    m_lists.PushBack(List());
    m_root.m_list = 0;
    // Offsets are 32 bits: a text that they cannot reach is not read at all.
    if (text.Size() >= NoList) {
        StopAt(m_cur, "This file is too large to be read!");
        m_root.m_length = 0;
    } else {
        m_root.m_length = static_cast<std::uint32_t>(text.Size());
        // A node for every 16 characters, about what written data files hold (one in 11 to 16),
        // spares the tree most of its growing copies; its size stays below the text's twice over.
        m_nodes.Reserve(text.Size() / 16);
        ParseMembers(0, true, 0);
    }
    m_lists[0].m_end = static_cast<std::uint32_t>(m_nodes.Size());
    m_parser = nullptr;
}

const JSONTree::Node& JSONTree::Child(const Part& part, std::size_t index) const
{
    const List& list = m_lists[part.m_list];
    std::uint32_t node = list.m_first;
    for (std::size_t i = 0; i < index; ++i)
        node = After(node);
    return m_nodes[node];
}

[[gnu::always_inline]] inline void JSONTree::SkipWhitespace()
{
    // In locals: a character read through the member pointer could alias the member itself, which
    // would make every step store and reload it.
    m_cur = SkipBlanks(m_cur, m_last);
}

void JSONTree::ReportAt(const char* position, const char* message)
{
    if (m_stopped)
        return;
    m_parser->SetRemaining(StringRange(position, m_last));
    ReportError("JSONSerializer", __LINE__, "%s", message);
    if (++m_reports == MaxReports)
        StopAt(position, "Too many problems were found in this file; the rest of it is ignored!");
}

void JSONTree::StopAt(const char* position, const char* message)
{
    if (m_stopped)
        return;
    m_parser->SetRemaining(StringRange(position, m_last));
    ReportError("JSONSerializer", __LINE__, "%s", message);
    m_stopped = true;
    m_cur = m_last + 1;
}

[[gnu::always_inline]] inline void JSONTree::ParseValue(std::uint32_t node, bool intoName, int depth)
{
    // The part is stored at the end, once: reading a list's members may move the node array.
    const std::uint32_t list = PartOf(node, intoName).m_list;
    const char* const last = m_last;
    const char* const start = SkipBlanks(m_cur, last);
    m_cur = start;
    if (start > last) {
        StorePart(node, intoName, start, start - 1, list);
        return;
    }
    if (OpensCompound(*start)) {
        ParseCompound(node, intoName, depth, list, start);
        return;
    }
    // A bare token ends at whitespace, "," or a closing character. The whitespace or comma is
    // taken with it; a closing character is left to end its list.
    const char* c = start;
    while (c <= last && !EndsToken(*c))
        ++c;
    m_cur = c <= last && *c != '}' && *c != ']' ? c + 1 : c;
    StorePart(node, intoName, start, c - 1, list);
}

const char* JSONTree::ParseMembers(std::uint32_t list, bool named, int depth)
{
    for (;;) {
        SkipWhitespace();
        if (m_stopped)
            return nullptr;
        if (AtEnd()) {
            if (depth > 0)
                ReportAt(m_cur, "Expected closing brace before end of file!");
            return nullptr;
        }
        // Either closing character ends either kind of list; at the root a stray one ends the file.
        if (*m_cur == '}' || *m_cur == ']') {
            const char* closer = m_cur++;
            if (depth > 0) {
                SkipWhitespace();
                if (!AtEnd() && *m_cur == ',')
                    ++m_cur;
            } else {
                String rest = DataExcerpt(StringRange(closer, m_last));
                m_parser->SetRemaining(StringRange(closer, m_last));
                ReportError(
                    "JSONSerializer", __LINE__, "Text was found after the root item and is ignored: %s", rest.CStr());
            }
            return closer;
        }
        if (depth == 0 && ListOf(list).m_count == static_cast<std::uint32_t>(MaxRootItems)) {
            StopAt(m_cur, "Too many items were found at the root of this file; the rest of it is ignored!");
            return nullptr;
        }

        // Nodes are reached by index: parsing the parts adds nodes and may move the array.
        std::uint32_t node = static_cast<std::uint32_t>(m_nodes.Size());
        m_nodes.PushBack(Node());
        ++ListOf(list).m_count;
        if (named) {
            ParseValue(node, true, depth);
            SkipWhitespace();
            if (!AtEnd() && *m_cur == '=')
                ++m_cur;
            else if (!m_stopped)
                ReportAt(m_cur, "Could not find equals sign!");
        }
        ParseValue(node, false, depth);
        SkipWhitespace();
        // "T = value": what was read becomes the entry's name (a typed value); an object's or
        // array's members stay and the further value's members follow them.
        if (!AtEnd() && *m_cur == '=') {
            ++m_cur;
            // The name's children are dropped: when nothing follows them they are taken off the
            // end of the tree; otherwise the value's list, which follows them, is what skips them.
            const Part value = NodeAt(node).m_value;
            const std::uint32_t nameList = NodeAt(node).m_name.m_list;
            if (nameList != NoList && value.m_list == NoList) {
                m_nodes.Resize(ListOf(nameList).m_first);
                m_lists.Resize(nameList);
            }
            Part& name = NodeAt(node).m_name;
            name.m_list = NoList;
            name.m_start = value.m_start;
            name.m_length = value.m_length;
            ParseValue(node, false, depth);
            SkipWhitespace();
        }
        if (!AtEnd() && *m_cur == ',')
            ++m_cur;
    }
}

void JSONTree::ParseCompound(std::uint32_t node, bool intoName, int depth, std::uint32_t list, const char* start)
{
    // The cursor comes in a register: loading it back with the end beside it, just after the
    // caller stored it, would wait for that store.
    const char* first = start;
    const char* last = m_last;
    switch (*start) {
    case '{':
    case '[': {
        bool named = *start == '{';
        m_cur = start + 1;
        if (depth + 1 > MaxDepth) {
            first = m_cur;
            last = m_last;
            StopAt(start, "Nesting is too deep; the rest of the file is ignored!");
            break;
        }
        if (list == NoList) {
            list = static_cast<std::uint32_t>(m_lists.Size());
            List entry;
            entry.m_first = static_cast<std::uint32_t>(m_nodes.Size());
            m_lists.PushBack(entry);
        }
        const char* closer = ParseMembers(list, named, depth + 1);
        ListOf(list).m_end = static_cast<std::uint32_t>(m_nodes.Size());
        first = start + 1;
        last = closer ? closer - 1 : m_last;
        break;
    }
    case '(': {
        // Skipped whole, counting nested parentheses; its reader sees the parentheses.
        int open = 0;
        const char* c = start;
        const char* const end = last;
        for (; c <= end; ++c) {
            const char ch = *c;
            if (ch == '(') {
                ++open;
            } else if (ch == ')' && --open == 0) {
                break;
            }
        }
        if (c <= m_last) {
            last = c;
            m_cur = c + 1;
        } else {
            ReportAt(start, "Could not find closing parenthesis!");
            m_cur = m_last + 1;
        }
        break;
    }
    case '"':
    case '\'': {
        // No escapes: the text runs to the next quote of the same kind.
        const char* close = nullptr;
        if (start < last)
            close = static_cast<const char*>(std::memchr(start + 1, *start, static_cast<std::size_t>(last - start)));
        if (!close) {
            ReportAt(start, "Could not find closing quotation!");
            last = m_last;
            m_cur = m_last + 1;
        } else {
            last = close;
            m_cur = close + 1;
        }
        break;
    }
    }
    StorePart(node, intoName, first, last, list);
}

void JSONTree::StorePart(std::uint32_t node, bool intoName, const char* first, const char* last, std::uint32_t list)
{
    Part& part = PartOf(node, intoName);
    part.m_start = static_cast<std::uint32_t>(first - m_text);
    part.m_length = last < first ? 0 : static_cast<std::uint32_t>(last - first + 1);
    part.m_list = list;
}

}
