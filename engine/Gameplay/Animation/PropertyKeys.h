#pragma once
// One track of a timeline: keyframes for one property of one component type, both named by text,
// and how a time becomes a value written into a game object. The component slot and the member
// are looked up by name once and kept; a track whose names lead nowhere is reported once and
// skipped from then on.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "Meta/MemberId.h"
#include "Meta/MetaOf.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

class GameObject;

struct Keyframe {
    float m_time = 0.0f;
    // Of any reflected type; the file gives its type.
    Variant m_value;
};

class PropertyKeys {
public:
    // A slot that cannot be resolved: the track is skipped.
    static constexpr i32 Unusable = -2;

    // Finds the component type and the member (as written, with its first letter upper-cased,
    // then lower-cased). Returns whether the track can be used; a failure is reported once.
    bool Resolve();
    // The property's current value in object; empty when object lacks the component.
    Variant GetValue(GameObject* object);
    // The track's value at time: between the keys around it, else the nearest key, else the base
    // value; a relative track adds the base value and takes off m_relativeOffset.
    Variant Sample(float time) const;
    // Writes value into object's component. On an object with a parent only "position" (taken
    // about the base value, turned by the parent's rotation) and "rotation" (followed by the
    // parent's rotation) are written.
    void SetValue(GameObject* object, const Variant& value);

    Array<Keyframe> m_frames;
    String m_compName;
    String m_propName;
    bool m_relative = false;
    // The component's index in every object's component table; -1 until resolved.
    i32 m_componentSlot = -1;
    MemberId m_memberId;
    Variant m_baseValue;
    Variant m_relativeOffset;

private:
    // The component type the slot belongs to, once resolved.
    MetaData* m_componentType = nullptr;

    // The component of the track's type in object, seen as that type, and its type; null when
    // object has none (or the track cannot be used).
    void* ComponentOf(GameObject* object, MetaData** type);
};

LF_META_DECLARE(Keyframe)
LF_META_DECLARE(PropertyKeys)
LF_META_DECLARE(Array<Keyframe>)
LF_META_DECLARE(Array<PropertyKeys>)

}
