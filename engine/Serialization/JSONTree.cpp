#include "Serialization/JSONTree.h"

#include "Containers/ReportError.h"
#include "Shared/Parser.h"
#include "Shared/ReportText.h"

#include <cstring>

namespace Orlavane {

namespace {

// Every character that is not printable ASCII other than space separates tokens.
bool IsWhitespace(char c)
{
    return c < 33 || c > 126;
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

void JSONTree::SetText(Part& part, const char* first, const char* last) const
{
    part.m_start = static_cast<std::uint32_t>(first - m_text);
    part.m_length = last < first ? 0 : static_cast<std::uint32_t>(last - first + 1);
}

void JSONTree::SkipWhitespace()
{
    // In locals: a character read through the member pointer could alias the member itself, which
    // would make every step store and reload it.
    const char* c = m_cur;
    const char* const last = m_last;
    while (c <= last && IsWhitespace(*c))
        ++c;
    m_cur = c;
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
        if (depth == 0 && m_lists[list].m_count == static_cast<std::uint32_t>(MaxRootItems)) {
            StopAt(m_cur, "Too many items were found at the root of this file; the rest of it is ignored!");
            return nullptr;
        }

        // Nodes are reached by index: parsing the parts adds nodes and may move the array.
        std::uint32_t node = static_cast<std::uint32_t>(m_nodes.Size());
        m_nodes.PushBack(Node());
        ++m_lists[list].m_count;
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
            const Part value = m_nodes[node].m_value;
            const std::uint32_t nameList = m_nodes[node].m_name.m_list;
            if (nameList != NoList && value.m_list == NoList) {
                m_nodes.Resize(m_lists[nameList].m_first);
                m_lists.Resize(nameList);
            }
            Part& name = m_nodes[node].m_name;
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

void JSONTree::ParseValue(std::uint32_t node, bool intoName, int depth)
{
    // The part is stored at the end, once: reading a list's members may move the node array.
    std::uint32_t list = PartOf(node, intoName).m_list;
    SkipWhitespace();
    if (AtEnd()) {
        StorePart(node, intoName, m_cur, m_cur - 1, list);
        return;
    }
    const char* start = m_cur;
    const char* first = start;
    const char* last = m_last;
    switch (*m_cur) {
    case '{':
    case '[': {
        bool named = *m_cur == '{';
        ++m_cur;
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
        m_lists[list].m_end = static_cast<std::uint32_t>(m_nodes.Size());
        first = start + 1;
        last = closer ? closer - 1 : m_last;
        break;
    }
    case '(': {
        // Skipped whole, counting nested parentheses; its reader sees the parentheses.
        int open = 0;
        const char* c = m_cur;
        for (; c <= m_last; ++c) {
            if (*c == '(') {
                ++open;
            } else if (*c == ')' && --open == 0) {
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
        if (m_cur < m_last)
            close = static_cast<const char*>(std::memchr(m_cur + 1, *m_cur, static_cast<std::size_t>(m_last - m_cur)));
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
    default: {
        // A bare token ends at whitespace, "," or a closing character. The whitespace or comma is
        // taken with it; a closing character is left to end its list.
        const char* c = m_cur;
        while (c <= m_last && !EndsToken(*c))
            ++c;
        last = c - 1;
        m_cur = c;
        if (c <= m_last && *c != '}' && *c != ']')
            ++m_cur;
        break;
    }
    }
    StorePart(node, intoName, first, last, list);
}

void JSONTree::StorePart(std::uint32_t node, bool intoName, const char* first, const char* last, std::uint32_t list)
{
    Part& part = PartOf(node, intoName);
    SetText(part, first, last);
    part.m_list = list;
}

}
