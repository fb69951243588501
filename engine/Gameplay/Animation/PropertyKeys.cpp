#include "Gameplay/Animation/PropertyKeys.h"

#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Gameplay/Animation/Interpolation.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"

#include <cctype>
#include <string>

namespace Orlavane {

namespace {

void RegisterKeyframeMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Keyframe>);
    MetaClassBuilder<Keyframe> metaClass(meta);
    LF_META_MEMBER(metaClass, m_time, 0);
    LF_META_MEMBER(metaClass, m_value, 0);
}

void RegisterPropertyKeysMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<PropertyKeys>);
    MetaClassBuilder<PropertyKeys> metaClass(meta);
    LF_META_MEMBER(metaClass, m_compName, 0);
    LF_META_MEMBER(metaClass, m_propName, 0);
    LF_META_MEMBER(metaClass, m_frames, 0);
    LF_META_MEMBER(metaClass, m_relative, 0);
    LF_META_MEMBER(metaClass, m_relativeOffset, 0);
}

// name with its first letter changed by convert.
String WithFirstLetter(const String& name, int (*convert)(int))
{
    std::string text(name.Range().View());
    text[0] = static_cast<char>(convert(static_cast<unsigned char>(text[0])));
    return String::FromRange(StringRange(text));
}

}

LF_META_DEFINE(Keyframe, "Keyframe", RegisterKeyframeMeta)
LF_META_DEFINE(PropertyKeys, "PropertyKeys", RegisterPropertyKeysMeta)
LF_META_DEFINE(Array<Keyframe>, "Array<Keyframe>", RegisterArrayMeta<Keyframe>)
LF_META_DEFINE(Array<PropertyKeys>, "Array<PropertyKeys>", RegisterArrayMeta<PropertyKeys>)

bool PropertyKeys::Resolve()
{
    if (m_componentSlot != -1)
        return m_componentSlot != Unusable;
    m_componentSlot = Unusable;
    MetaData* type = MetaData::FindByName(m_compName);
    if (!type)
        return false;
    if (!GameObject::ComponentTypeAt(type)) {
        LF_ERROR("A timeline track names %s, which is no component; the track is skipped.", type->TypeName());
        return false;
    }
    MetaClass* members = type->FindComponent<MetaClass>();
    if (m_propName.Empty() || !members) {
        LF_ERROR("A timeline track of %s names no property it has; the track is skipped.", type->TypeName());
        return false;
    }
    MemberId id = members->FindMember(m_propName.Range());
    if (id.IsAbsent())
        id = members->FindMember(WithFirstLetter(m_propName, std::toupper).Range());
    if (id.IsAbsent())
        id = members->FindMember(WithFirstLetter(m_propName, std::tolower).Range());
    if (id.IsAbsent()) {
        LF_ERROR("%s has no property '%s'; the timeline track is skipped.", type->TypeName(), m_propName.CStr());
        return false;
    }
    m_compName = type->Name();
    m_componentType = type;
    m_memberId = id;
    m_componentSlot = type->ComponentId();
    return true;
}

void* PropertyKeys::ComponentOf(GameObject* object, MetaData** type)
{
    if (!object || !Resolve())
        return nullptr;
    ObjectComponent* component = object->Components()[m_componentSlot];
    if (!component)
        return nullptr;
    *type = m_componentType;
    void* derived = nullptr;
    MetaData* own = component->MostDerived(&derived);
    return RefVariant(derived, own).As(*type);
}

Variant PropertyKeys::GetValue(GameObject* object)
{
    Variant value;
    MetaData* type = nullptr;
    if (void* component = ComponentOf(object, &type))
        type->GetComponent<MetaClass>()->GetMemberValue(m_memberId, component, value);
    return value;
}

Variant PropertyKeys::Sample(float time) const
{
    const Keyframe* previous = nullptr;
    const Keyframe* next = nullptr;
    for (const Keyframe& key : m_frames) {
        if (key.m_time <= time) {
            if (!previous || key.m_time > previous->m_time)
                previous = &key;
        } else if (key.m_time > time) {
            if (!next || key.m_time < next->m_time)
                next = &key;
        }
    }
    Variant result;
    if (previous && next) {
        float t = (time - previous->m_time) / (next->m_time - previous->m_time);
        result = Interpolate(previous->m_value, next->m_value, t >= 0.0f ? (t <= 1.0f ? t : 1.0f) : 0.0f);
    } else if (previous || next) {
        result = (previous ? previous : next)->m_value;
    } else {
        result = m_baseValue;
    }
    if (m_relative) {
        AddValue(result, m_baseValue);
        SubtractValue(result, m_relativeOffset);
    }
    return result;
}

void PropertyKeys::SetValue(GameObject* object, const Variant& value)
{
    if (value.Empty())
        return;
    MetaData* type = nullptr;
    void* component = ComponentOf(object, &type);
    if (!component)
        return;
    MetaClass* members = type->GetComponent<MetaClass>();
    GameObject* parent = object->GetParent();
    if (!parent) {
        members->SetMemberValue(component, RefVariant::FromVariant(value), m_memberId);
        return;
    }
    Transform* parentTransform = Transform::Find(parent);
    Matrix rotation = parentTransform ? parentTransform->GetRotation() : Matrix::s_identity;
    String name = String::ToLower(m_propName.Range());
    if (name == StringRange("position")) {
        Vector* v = value.Get<Vector>();
        Vector* pivot = m_baseValue.Empty() ? nullptr : m_baseValue.Get<Vector>();
        if (!v || !pivot)
            return;
        Vector placed = *pivot + (*v - *pivot) * rotation;
        members->SetMemberValue(component, RefVariant::Of(placed), m_memberId);
    } else if (name == StringRange("rotation")) {
        Matrix* m = value.Get<Matrix>();
        if (!m)
            return;
        Matrix turned = *m * rotation;
        members->SetMemberValue(component, RefVariant::Of(turned), m_memberId);
    }
}

}
