#pragma once
// A type's registered base classes and the byte offset of each inside the derived object.
#include "Containers/HashMap.h"
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class MetaInherited : public MetaCompBase {
public:
    LF_OBJECT(MetaInherited)

    // Records base at offset, replacing the offset of a base already present.
    void AddBase(MetaData* base, i32 offset);
    // object seen as base: unchanged for the owner itself, shifted by the base's offset for a
    // base; any other type reports and gives null.
    void* GetBasePointer(void* object, MetaData* base) const;
    // Merges each direct base's members, bases, component identity and handle table.
    void Finalize() override;

    HashMap<MetaData*, i32> m_bases;
};

LF_META_DECLARE(MetaInherited)

// Whether base is a registered base class of type (directly or not); a type is not its own base.
bool InheritsFrom(MetaData* type, MetaData* base);

namespace MetaInheritedDetail {

// The offset of Base inside Derived, from a pointer conversion on storage that holds no object.
template <typename Derived, typename Base>
__attribute__((no_sanitize("undefined"))) i32 BaseOffset()
{
    alignas(Derived) static unsigned char storage[sizeof(Derived)];
    Derived* derived = reinterpret_cast<Derived*>(storage);
    Base* base = derived;
    return static_cast<i32>(reinterpret_cast<unsigned char*>(base) - storage);
}

}

// Registers Base as a base class of the type of meta (creating its MetaInherited when needed).
template <typename Derived, typename Base>
void CreateMetaInheritable(MetaData* meta)
{
    MetaInherited* inherited = meta->FindComponent<MetaInherited>();
    if (!inherited) {
        inherited = new MetaInherited;
        meta->Set(inherited);
    }
    inherited->AddBase(GetMetaData<Base>(), MetaInheritedDetail::BaseOffset<Derived, Base>());
}

}
