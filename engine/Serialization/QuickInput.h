#pragma once
// Reads the one-line value form: members in parentheses, without names, separated by commas, as
// in ( 1, ( 2, 3 ) ). Names are ignored; members are taken in the order the walk asks for them.
#include "Meta/Serializer.h"
#include "Shared/Parser.h"

#include <optional>

namespace Orlavane {

class QuickInput : public Serializer {
public:
    // The text must outlive the reader.
    explicit QuickInput(StringRange text);
    // Reads from parser's reading position and leaves it after what was read: a value nested in a
    // text that a parser is already reading needs no parser (and error action) of its own.
    explicit QuickInput(Parser& parser);
    QuickInput(const QuickInput&) = delete;
    QuickInput& operator=(const QuickInput&) = delete;

    bool BeginMember(StringRange name) override;
    // A map's entries run to the closing parenthesis of their group (or to an entry that cannot
    // be read): there the names end.
    bool SerializeName(const RefVariant& value) override;
    bool SerializeValue(StringRange name, const RefVariant& value) override;
    void EndMember() override;

    // The text not read yet.
    StringRange Remaining() const { return m_parser->Remaining(); }

private:
    // Skips whitespace and takes c; a missing c is reported and nothing is consumed.
    void Expect(char c, const char* message);

    std::optional<Parser> m_ownParser;
    Parser* m_parser;
    // A value or a closed group was read at the current level.
    bool m_needComma = false;
    // Where the last entry name was read: an entry that reads nothing ends the entries.
    const char* m_lastName = nullptr;
};

}
