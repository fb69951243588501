#include "Serialization/QuickInput.h"

#include "Containers/ReportError.h"
#include "Meta/Variants/RefVariant.h"
#include "Serialization/ParserGet.h"

namespace Orlavane {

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
    if (m_needComma)
        Expect(',', "Could not find ','");
    m_parser->SkipWhitespace();
    ParserGet(*m_parser, value);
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
