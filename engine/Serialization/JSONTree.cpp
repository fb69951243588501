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

}

JSONTree::Part::~Part()
{
    Clear();
}

void JSONTree::Part::Clear()
{
    for (Node* node : m_children)
        delete node;
    m_children.Clear();
}

JSONTree::JSONTree(StringRange text, Parser& parser) : m_parser(parser), m_cur(text.first), m_last(text.last)
{
    if (text.Empty())
        m_last = m_cur - 1;
}

void JSONTree::Parse(StringRange text, Part& root, Parser& parser)
{
    JSONTree tree(text, parser);
    tree.ParseMembers(root, true, 0);
}

void JSONTree::SkipWhitespace()
{
    while (m_cur <= m_last && IsWhitespace(*m_cur))
        ++m_cur;
}

void JSONTree::ReportAt(const char* position, const char* message)
{
    if (m_stopped)
        return;
    m_parser.SetRemaining(StringRange(position, m_last));
    ReportError("JSONSerializer", __LINE__, "%s", message);
    if (++m_reports == MaxReports)
        StopAt(position, "Too many problems were found in this file; the rest of it is ignored!");
}

void JSONTree::StopAt(const char* position, const char* message)
{
    if (m_stopped)
        return;
    m_parser.SetRemaining(StringRange(position, m_last));
    ReportError("JSONSerializer", __LINE__, "%s", message);
    m_stopped = true;
    m_cur = m_last + 1;
}

const char* JSONTree::ParseMembers(Part& list, bool named, int depth)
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
                m_parser.SetRemaining(StringRange(closer, m_last));
                ReportError("JSONSerializer", __LINE__, "Text was found after the root item and is ignored: %s",
                            rest.CStr());
            }
            return closer;
        }
        if (depth == 0 && list.m_children.Size() == static_cast<std::size_t>(MaxRootItems)) {
            StopAt(m_cur, "Too many items were found at the root of this file; the rest of it is ignored!");
            return nullptr;
        }

        Node* node = new Node;
        list.m_children.PushBack(node);
        if (named) {
            ParseValue(node->m_name, depth);
            SkipWhitespace();
            if (!AtEnd() && *m_cur == '=')
                ++m_cur;
            else if (!m_stopped)
                ReportAt(m_cur, "Could not find equals sign!");
        }
        ParseValue(node->m_value, depth);
        SkipWhitespace();
        // "T = value": what was read becomes the entry's name (a typed value); an object's or
        // array's members stay and the further value's members follow them.
        if (!AtEnd() && *m_cur == '=') {
            ++m_cur;
            node->m_name.Clear();
            node->m_name.m_text = node->m_value.m_text;
            ParseValue(node->m_value, depth);
            SkipWhitespace();
        }
        if (!AtEnd() && *m_cur == ',')
            ++m_cur;
    }
}

void JSONTree::ParseValue(Part& part, int depth)
{
    SkipWhitespace();
    if (AtEnd()) {
        part.m_text = StringRange(m_cur, m_cur - 1);
        return;
    }
    const char* start = m_cur;
    switch (*m_cur) {
    case '{':
    case '[': {
        bool named = *m_cur == '{';
        ++m_cur;
        if (depth + 1 > MaxDepth) {
            part.m_text = StringRange(m_cur, m_last);
            StopAt(start, "Nesting is too deep; the rest of the file is ignored!");
            return;
        }
        const char* closer = ParseMembers(part, named, depth + 1);
        part.m_text = StringRange(start + 1, closer ? closer - 1 : m_last);
        return;
    }
    case '(': {
        // Skipped whole, counting nested parentheses; its reader sees the parentheses.
        int open = 0;
        for (const char* c = m_cur; c <= m_last; ++c) {
            if (*c == '(') {
                ++open;
            } else if (*c == ')' && --open == 0) {
                part.m_text = StringRange(start, c);
                m_cur = c + 1;
                return;
            }
        }
        ReportAt(start, "Could not find closing parenthesis!");
        part.m_text = StringRange(start, m_last);
        m_cur = m_last + 1;
        return;
    }
    case '"':
    case '\'': {
        // No escapes: the text runs to the next quote of the same kind.
        const char* close = nullptr;
        if (m_cur < m_last)
            close = static_cast<const char*>(std::memchr(m_cur + 1, *m_cur, static_cast<std::size_t>(m_last - m_cur)));
        if (!close) {
            ReportAt(start, "Could not find closing quotation!");
            part.m_text = StringRange(start, m_last);
            m_cur = m_last + 1;
            return;
        }
        part.m_text = StringRange(start, close);
        m_cur = close + 1;
        return;
    }
    default: {
        // A bare token ends at whitespace, "," or a closing character. The whitespace or comma is
        // taken with it; a closing character is left to end its list.
        const char* c = m_cur;
        while (c <= m_last && !IsWhitespace(*c) && *c != ',' && *c != '}' && *c != ']')
            ++c;
        part.m_text = StringRange(start, c - 1);
        m_cur = c;
        if (c <= m_last && *c != '}' && *c != ']')
            ++m_cur;
        return;
    }
    }
}

}
