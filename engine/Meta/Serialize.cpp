// The reflection walk: one pass over a type's registration that reads or writes a value through a
// Serializer, and the one-line text conversion of any value built on it.
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MemberWalk.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/MetaMembers.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Special/MetaSpecialStringize.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"
#include "Serialization/QuickInput.h"
#include "Serialization/QuickOutput.h"

namespace Orlavane {

namespace {

// Values nest only as deep as their types do, except through typed values (a Variant holding an
// array of Variants ...), whose depth the data decides. An untrusted text must not be able to
// exhaust the stack that way.
constexpr int MaxWalkDepth = 64;
int s_walkDepth = 0;

struct WalkDepth {
    WalkDepth() { ++s_walkDepth; }
    ~WalkDepth() { --s_walkDepth; }
};

StringRange StoredName(StringRange name)
{
    if (name.Size() >= 2 && name.first[1] == '_')
        return StringRange(name.first + 2, name.last);
    return name;
}

}

bool CanInstantiate(const MetaData* type)
{
    if (!type || type->Size() == 0)
        return false;
    const MetaNotPOD* construction = type->FindComponent<MetaNotPOD>();
    return !dynamic_cast<const MetaNotInstantiableBase*>(construction);
}

bool MakeFreshValue(Variant& variant, MetaData* type)
{
    variant.Destroy();
    LF_FAIL_IF(!CanInstantiate(type), false, "Cannot read a value of type '%s': it cannot be instantiated!",
        type ? type->Name().CStr() : "");
    variant.SetType(type);
    if (!variant.GetData()) {
        variant.Destroy();
        return false;
    }
    return true;
}

bool SerializeMembers(MetaData* type, Serializer& serializer, void* value, StringRange name)
{
    MetaClass* members = type->FindComponent<MetaClass>();
    if (members && (!members->m_rawMembers.Empty() || !members->m_getSetMembers.Empty())) {
        if (!serializer.BeginMember(name))
            return false;
        for (const RawMember& member : members->m_rawMembers) {
            if (member.flags & MemberSerialized)
                member.type->Serialize(serializer, static_cast<char*>(value) + member.offset, member.name.Range());
        }
        RefVariant object(value, type);
        for (const GetSetMember& member : members->m_getSetMembers) {
            if (!(member.flags & MemberSerialized))
                continue;
            Variant property;
            if (serializer.m_writing) {
                members->CallGetter(member, object, property);
                RefVariant current = RefVariant::FromVariant(property);
                if (current.GetType())
                    current.GetType()->Serialize(serializer, current.GetData(), member.name.Range());
            } else {
                // A property absent from the data is never set.
                if (!MakeFreshValue(property, member.type))
                    continue;
                RefVariant target = RefVariant::FromVariant(property);
                if (member.type->Serialize(serializer, target.GetData(), member.name.Range())) {
                    Variant ignored;
                    member.setter.Call2(ignored, object, target);
                }
            }
        }
        serializer.EndMember();
        return true;
    }
    if (type->FindComponent<MetaSpecialStringize>())
        return serializer.SerializeValue(name, RefVariant(value, type));
    // An empty member; a reader that does not have it must not be left one level up.
    if (serializer.BeginMember(name))
        serializer.EndMember();
    return false;
}

bool MetaData::Serialize(Serializer& serializer, void* value, StringRange name)
{
    if (s_walkDepth >= MaxWalkDepth) {
        LF_ERROR("Values are nested too deeply to serialize '%s'!", Name().CStr());
        // Skipped as an empty member, so that a reader still moves past it.
        if (serializer.BeginMember(name))
            serializer.EndMember();
        return false;
    }
    WalkDepth depth;
    name = StoredName(name);
    if (MetaSpecialSerialize* special = FindComponent<MetaSpecialSerialize>())
        return special->Serialize(serializer, value, name);
    return SerializeMembers(this, serializer, value, name);
}

void MetaData::ToString(const void* value, StringBuilder& builder)
{
    if (MetaSpecialStringize* text = FindComponent<MetaSpecialStringize>()) {
        text->ToString(value, builder);
        return;
    }
    QuickOutput output(builder);
    Serialize(output, const_cast<void*>(value), StringRange());
}

void MetaData::FromString(void* value, StringRange& cursor)
{
    if (MetaSpecialStringize* text = FindComponent<MetaSpecialStringize>()) {
        text->FromString(value, cursor);
        return;
    }
    QuickInput input(cursor);
    Serialize(input, value, StringRange());
    cursor = input.Remaining();
}

}
