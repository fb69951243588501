#include "Shared/Parser.h"

#include "Containers/Helpers.h"
#include "Shared/OutputManager.h"

#include <cstring>

namespace Orlavane {

Parser::Parser(StringRange text)
    : m_cur(text.first), m_last(text.last), m_start(text.first), m_end(text.last), m_countedTo(text.first),
      m_lineStart(text.first)
{
    m_actionOwner = OutputManager::Instance();
    if (m_actionOwner)
        m_actionOwner->PushAction(String::FromLiteral("ParserLine"), ErrorAction{&ParserLineAction, this}, false);
}

Parser::~Parser()
{
    if (m_actionOwner && m_actionOwner == OutputManager::Instance())
        m_actionOwner->PopAction(String::FromLiteral("ParserLine"));
}

void Parser::SkipWhitespace()
{
    // What the C locale's isgraph refuses (controls, spaces, DEL and every byte past ASCII),
    // tested here rather than by a library call per character.
    while (m_cur <= m_last && !(*m_cur > ' ' && *m_cur < '\x7f'))
        ++m_cur;
}

StringRange Parser::MatchPrefix(StringRange literal) const
{
    const char* text = m_cur;
    const char* expected = literal.first;
    while (text <= m_last && expected <= literal.last) {
        if (*text != *expected)
            return StringRange();
        ++text;
        ++expected;
    }
    if (text == m_cur)
        return StringRange();
    return StringRange(m_cur, text - 1);
}

bool Parser::Match(StringRange literal)
{
    StringRange matched = MatchPrefix(literal);
    if (matched.Empty())
        return false;
    m_cur = matched.last + 1;
    return true;
}

bool Parser::ReadUntil(char c, StringRange& out)
{
    if (m_cur > m_last) {
        out = StringRange(m_cur, m_cur - 1);
        return false;
    }
    const void* hit = std::memchr(m_cur, c, static_cast<std::size_t>(m_last - m_cur) + 1);
    if (!hit) {
        out = StringRange(m_cur, m_last);
        m_cur = m_last + 1;
        return false;
    }
    const char* at = static_cast<const char*>(hit);
    out = StringRange(m_cur, at - 1);
    m_cur = at + 1;
    return true;
}

void Parser::SetPosition(const char* position)
{
    std::size_t length = m_end < m_start ? 0 : static_cast<std::size_t>(m_end - m_start + 1);
    if (!IndexInBounds(0, length))
        return;
    m_cur = position;
    m_last = m_start + length - 2;
}

const char* Parser::CountLines() const
{
    const char* stop = m_cur <= m_end ? m_cur : m_end + 1;
    if (stop < m_start)
        stop = m_start;
    if (stop < m_countedTo) {
        m_countedTo = m_start;
        m_lineStart = m_start;
        m_countedLines = 1;
    }
    for (const char* c = m_countedTo; c < stop; ++c) {
        if (*c == '\n') {
            ++m_countedLines;
            m_lineStart = c + 1;
        }
    }
    m_countedTo = stop;
    return stop;
}

int Parser::Line() const
{
    CountLines();
    return m_countedLines;
}

int Parser::Column() const
{
    const char* stop = CountLines();
    return static_cast<int>(stop - m_lineStart) + 1;
}

String ParserLineAction(void* parser)
{
    if (OutputManager* manager = OutputManager::Instance())
        manager->SetIntVariable(String::FromLiteral("line"), static_cast<const Parser*>(parser)->Line(), true);
    return String();
}

}
