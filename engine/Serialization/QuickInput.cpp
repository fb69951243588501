#include "Serialization/QuickInput.h"

#include "Containers/ReportError.h"
#include "Meta/Variants/RefVariant.h"
#include "Serialization/ParserGet.h"

namespace Orlavane {

namespace {

// The first character from c that the C locale's isgraph takes, or last + 1: what the parser's
// SkipWhitespace skips.
const char* SkipToGraphic(const char* c, const char* last)
{
    while (c <= last && !(*c > ' ' && *c < '\x7f'))
        ++c;
    return c;
}

}

QuickInput::QuickInput(StringRange text) : Serializer(false, false), m_ownParser(std::in_place, text)
{
    m_parser = &*m_ownParser;
}

QuickInput::QuickInput(Parser& parser) : Serializer(false, false), m_parser(&parser)
{
}

void QuickInput::Expect(char c, const char* message)
{
    m_parser->SkipWhitespace();
    if (!m_parser->AtEnd() && *m_parser->Cur() == c) {
        m_parser->SetRemaining(StringRange(m_parser->Cur() + 1, m_parser->Last()));
        return;
    }
    ReportError("QuickSerializer", __LINE__, "%s", message);
}

bool QuickInput::BeginMember(StringRange)
{
    if (m_needComma)
        Expect(',', "Could not find ','");
    Expect('(', "Could not find '('");
    m_needComma = false;
    return true;
}

bool QuickInput::SerializeName(const RefVariant& value)
{
    m_parser->SkipWhitespace();
    if (m_parser->AtEnd() || *m_parser->Cur() == ')')
        return false;
    if (m_parser->Cur() == m_lastName) {
        ReportError("QuickSerializer", __LINE__, "Could not read the entry at '%.*s'",
            static_cast<int>(m_parser->Remaining().Size()), m_parser->Cur());
        return false;
    }
    m_lastName = m_parser->Cur();
    return SerializeValue(StringRange(), value);
}

bool QuickInput::SerializeValue(StringRange name, const RefVariant& value)
{
    // The separator and the blanks around it are passed over with the reading position in
    // registers; the parser is told where reading stands only where a report or a value reads.
    const char* cur = SkipToGraphic(m_parser->Cur(), m_parser->Last());
    const char* const last = m_parser->Last();
    if (m_needComma) {
        if (cur <= last && *cur == ',') {
            cur = SkipToGraphic(cur + 1, last);
        } else {
            m_parser->SetRemaining(StringRange(cur, last));
            ReportError("QuickSerializer", __LINE__, "%s", "Could not find ','");
        }
    }
    ParserGet(*m_parser, cur, last, value);
    m_needComma = true;
    // The special names start with '!'; a member's name is compared only then.
    if (!name.Empty() && name.Front() == '!' && StringRange::Equals(name, StringRange(SizeName))) {
        // Every element takes at least one character, so a larger count cannot be true; an
        // untrusted text must not make the reader allocate for it.
        double room = static_cast<double>(m_parser->Remaining().Size());
        if (value.ToNumber() > room) {
            ReportError("QuickSerializer", __LINE__, "Array size %.0f is larger than its text!", value.ToNumber());
            value.SetNumber(room);
        }
    }
    return true;
}

void QuickInput::EndMember()
{
    Expect(')', "Could not find ')'");
    m_needComma = true;
}

}
