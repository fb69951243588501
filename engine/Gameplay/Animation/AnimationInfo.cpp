#include "Gameplay/Animation/AnimationInfo.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"

namespace Orlavane {

namespace {

void RegisterAnimationInfoMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<AnimationInfo>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, AnimationInfo, m_states, 0);
    meta->Set(metaClass);
}

void RegisterFrameMeta(MetaData* meta)
{
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, AnimationInfo::Frame, m_id, 0);
    LF_META_ADD_MEMBER(metaClass, AnimationInfo::Frame, m_frameTime, 0);
    meta->Set(metaClass);
    meta->Set(new DerivedMetaPrimitiveSerialize<AnimationInfo::Frame>);
}

void RegisterNameAndStateMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<AnimationInfo::NameAndState>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, AnimationInfo::NameAndState, m_name, 0);
    LF_META_ADD_MEMBER(metaClass, AnimationInfo::NameAndState, m_state, 0);
    LF_META_ADD_MEMBER(metaClass, AnimationInfo::NameAndState, m_looping, 0);
    meta->Set(metaClass);
}

}

LF_META_DEFINE(AnimationInfo, "AnimationInfo", RegisterAnimationInfoMeta)
LF_META_DEFINE_POD(AnimationInfo::Frame, "AnimationInfo::Frame", RegisterFrameMeta)
LF_META_DEFINE(AnimationInfo::State, "AnimationInfo::State", RegisterArrayMeta<AnimationInfo::Frame>)
LF_META_DEFINE(AnimationInfo::NameAndState, "AnimationInfo::NameAndState", RegisterNameAndStateMeta)
LF_META_DEFINE(AnimationInfo::StateMap, "AnimationInfo::StateMap", RegisterArrayMeta<AnimationInfo::NameAndState>)

const AnimationInfo::NameAndState& AnimationInfo::FindState(StringRange name) const
{
    for (const NameAndState& entry : m_states) {
        if (entry.m_name == name)
            return entry;
    }
    LF_ERROR("'%s' is not a valid animation state", String::FromRange(name).CStr());
    static const NameAndState s_missing;
    return s_missing;
}

}
