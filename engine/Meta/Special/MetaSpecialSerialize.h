#pragma once
// A type's own serializer, which the reflection walk hands the whole value to.
#include "Containers/Range.h"
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class Serializer;

class MetaSpecialSerialize : public MetaCompBase {
public:
    LF_OBJECT(MetaSpecialSerialize)

    // Reads or writes the value under name; false when the member is absent.
    using Object::Serialize;
    virtual bool Serialize(Serializer& serializer, void* value, StringRange name) = 0;
};

LF_META_DECLARE(MetaSpecialSerialize)

// A type's serializer given as a function of the type.
template <typename T>
class DerivedMetaSpecialSerialize final : public MetaSpecialSerialize {
public:
    using Function = bool (*)(Serializer& serializer, T& value, StringRange name);

    explicit DerivedMetaSpecialSerialize(Function function) : m_function(function) {}
    bool Serialize(Serializer& serializer, void* value, StringRange name) override
    {
        return m_function(serializer, *static_cast<T*>(value), name);
    }

private:
    Function m_function;
};

}
