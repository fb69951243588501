#pragma once
// The reader and writer interface of the data formats. The reflection walk (MetaData::Serialize)
// drives one of these through a value's members; the same walk reads or writes depending on the
// writing flag, and named formats take leaf values whole.
#include "Containers/Range.h"

namespace Orlavane {

class RefVariant;

class Serializer {
public:
    // Special member names the walk uses.
    static constexpr const char* NextName = "!next";
    static constexpr const char* SizeName = "!size";
    static constexpr const char* SelfName = "!name";

    Serializer(bool named, bool writing) : m_named(named), m_writing(writing) {}

    // Enters (reading) or opens (writing) the member of that name; false when it is absent.
    virtual bool BeginMember(StringRange name) = 0;
    // The name part of the next entry: a typed value's type name or a map entry's key. The
    // positional forms have no names and treat it as a nameless value.
    virtual bool SerializeName(const RefVariant& value) { return SerializeValue(StringRange(), value); }
    // One leaf value under name; false when it is absent (reading) or refused.
    virtual bool SerializeValue(StringRange name, const RefVariant& value) = 0;
    // Leaves the member entered last.
    virtual void EndMember() = 0;

    bool Named() const { return m_named; }
    bool Writing() const { return m_writing; }

    bool m_named;
    bool m_writing;

protected:
    // Serializers live on their users' stacks and are never deleted through this interface.
    ~Serializer() = default;
    Serializer(const Serializer&) = default;
    Serializer& operator=(const Serializer&) = default;
};

}
