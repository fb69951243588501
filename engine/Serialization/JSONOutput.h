#pragma once
// Writes the engine's text data format: every member and element on its own line, indented by two
// spaces per level, every value and closing bracket followed by ", ".
#include "Containers/Array.h"
#include "Containers/StringBuilder.h"
#include "Meta/Serializer.h"

#include <cstdint>

namespace Orlavane {

class JSONOutput : public Serializer {
public:
    JSONOutput();

    bool BeginMember(StringRange name) override;
    bool SerializeName(const RefVariant& value) override;
    bool SerializeValue(StringRange name, const RefVariant& value) override;
    void EndMember() override;

    // A line break and the indentation of the current depth.
    void NewLine();

    const StringBuilder& Builder() const { return m_builder; }
    StringRange Text() const { return m_builder.Range(); }
    int Depth() const { return m_depth; }

private:
    enum Kind : std::uint8_t { Object = 0, List = 1 };

    void AppendValue(const RefVariant& value);

    StringBuilder m_builder;
    int m_depth = 0;
    // One entry per open member.
    Array<std::uint8_t> m_kinds;
};

}
