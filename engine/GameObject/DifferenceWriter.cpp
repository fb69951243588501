#include "GameObject/DifferenceWriter.h"

#include "Containers/StringBuilder.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/MetaMembers.h"
#include "Meta/Serializer.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

namespace {

bool HasMembers(const MetaClass* members)
{
    return members && (!members->m_rawMembers.Empty() || !members->m_getSetMembers.Empty());
}

}

bool DifferenceWriter::SameText(MetaData* type, const void* value, const void* reference)
{
    StringBuilder a;
    StringBuilder b;
    type->ToString(value, a);
    type->ToString(reference, b);
    return a == b;
}

bool DifferenceWriter::Write(MetaData* type, void* value, void* reference, StringRange name)
{
    if (SameText(type, value, reference))
        return false;
    MetaClass* members = type->FindComponent<MetaClass>();
    if (type->FindComponent<MetaSpecialSerialize>() || !HasMembers(members)) {
        type->Serialize(m_serializer, value, name);
        return true;
    }
    if (name.Size() >= 2 && name.first[1] == '_')
        name = StringRange(name.first + 2, name.last);
    if (!m_serializer.BeginMember(name))
        return false;
    for (const RawMember& member : members->m_rawMembers) {
        if (member.flags & MemberSerialized)
            Write(member.type, static_cast<char*>(value) + member.offset, static_cast<char*>(reference) + member.offset,
                member.name.Range());
    }
    RefVariant object(value, type);
    RefVariant referenceObject(reference, type);
    for (const GetSetMember& member : members->m_getSetMembers) {
        if (!(member.flags & MemberSerialized))
            continue;
        Variant current;
        Variant original;
        members->CallGetter(member, object, current);
        members->CallGetter(member, referenceObject, original);
        RefVariant currentValue = RefVariant::FromVariant(current);
        RefVariant originalValue = RefVariant::FromVariant(original);
        MetaData* valueType = currentValue.GetType();
        if (!valueType)
            continue;
        if (originalValue.GetType() == valueType
            && SameText(valueType, currentValue.GetData(), originalValue.GetData()))
            continue;
        valueType->Serialize(m_serializer, currentValue.GetData(), member.name.Range());
    }
    m_serializer.EndMember();
    return true;
}

}
