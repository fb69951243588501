#pragma once
// Passes every call on to another serializer, except the opening and the closing of the outermost
// member: a type's own serializer, which always opens a member of its own, then reads or writes
// the members of the member its caller has already entered. A level entry holds its prototype's
// component members this way, beside its own.
#include "Meta/Serializer.h"

namespace Orlavane {

class InlineMemberSerializer final : public Serializer {
public:
    explicit InlineMemberSerializer(Serializer& inner) : Serializer(inner.m_named, inner.m_writing), m_inner(inner) {}

    bool BeginMember(StringRange name) override
    {
        if (m_depth++ == 0)
            return true;
        if (m_inner.BeginMember(name))
            return true;
        --m_depth;
        return false;
    }
    bool SerializeName(const RefVariant& value) override { return m_inner.SerializeName(value); }
    bool SerializeValue(StringRange name, const RefVariant& value) override
    {
        return m_inner.SerializeValue(name, value);
    }
    void EndMember() override
    {
        if (--m_depth > 0)
            m_inner.EndMember();
    }

private:
    Serializer& m_inner;
    int m_depth = 0;
};

}
