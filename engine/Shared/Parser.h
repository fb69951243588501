#pragma once
// The cursor over a text that every text reader consumes characters with. While it lives, its
// "ParserLine" error action keeps the error variable "line" at the line being read.
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

class OutputManager;

class Parser {
public:
    // Pushes the "ParserLine" action without replacing an outer parser's.
    explicit Parser(StringRange text);
    // Pops the action again.
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Skips every character that is not graphic (spaces, controls, bytes from 127 up).
    void SkipWhitespace();
    // The text from the cursor matching literal, as far as both have characters; empty on the
    // first difference.
    StringRange MatchPrefix(StringRange literal) const;
    // MatchPrefix, moving past the matched characters; false when nothing matched.
    bool Match(StringRange literal);
    // out is the text up to c (cursor moves past c), or the whole rest and false without a c.
    bool ReadUntil(char c, StringRange& out);
    // Jumps to position; the last readable character becomes the one before the text's last.
    void SetPosition(const char* position);

    bool AtEnd() const { return m_cur > m_last; }
    const char* Cur() const { return m_cur; }
    const char* Last() const { return m_last; }
    const char* Start() const { return m_start; }
    const char* End() const { return m_end; }
    // The text left to read, as a cursor for the text forms; hand it back with SetRemaining.
    StringRange Remaining() const { return StringRange(m_cur, m_last); }
    void SetRemaining(StringRange rest)
    {
        m_cur = rest.first;
        m_last = rest.last;
    }
    // 1 + the line breaks before the cursor.
    int Line() const;
    // 1 + the characters between the last line break before the cursor and the cursor.
    int Column() const;

private:
    const char* m_cur;
    const char* m_last;
    const char* m_start;
    const char* m_end;
    OutputManager* m_actionOwner = nullptr;
    // Where Line last counted to, so that many reports in one long text count its lines once.
    mutable const char* m_countedTo;
    mutable const char* m_lineStart;
    mutable int m_countedLines = 1;

    // Counts lines up to the cursor (clamped to the text) and returns that position.
    const char* CountLines() const;
};

// The "ParserLine" error action: sets "line" for the parser in userData and adds no text.
String ParserLineAction(void* parser);

}
