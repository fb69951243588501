#pragma once
// The serializer of leaf values (numbers, text, and plain records such as vectors): a named format
// takes the value whole in its text form, while the one-line form walks a record's members as a
// nested positional group.
#include "Meta/MemberWalk.h"
#include "Meta/Serializer.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

template <typename T>
class DerivedMetaPrimitiveSerialize final : public MetaSpecialSerialize {
public:
    bool Serialize(Serializer& serializer, void* value, StringRange name) override
    {
        if (serializer.m_named)
            return serializer.SerializeValue(name, RefVariant(value, m_owner));
        return SerializeMembers(m_owner, serializer, value, name);
    }
};

}
