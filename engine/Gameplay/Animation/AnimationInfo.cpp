#include "Gameplay/Animation/AnimationInfo.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"

namespace Orlavane {

namespace {

void RegisterAnimationInfoMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<AnimationInfo>);
    MetaClassBuilder<AnimationInfo> metaClass(meta);
    LF_META_MEMBER(metaClass, m_states, 0);
}

void RegisterFrameMeta(MetaData* meta)
{
    MetaClassBuilder<AnimationInfo::Frame> metaClass(meta);
    LF_META_MEMBER(metaClass, m_id, 0);
    LF_META_MEMBER(metaClass, m_frameTime, 0);
    meta->Set(new DerivedMetaPrimitiveSerialize<AnimationInfo::Frame>);
}

void RegisterNameAndStateMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<AnimationInfo::NameAndState>);
    MetaClassBuilder<AnimationInfo::NameAndState> metaClass(meta);
    LF_META_MEMBER(metaClass, m_name, 0);
    LF_META_MEMBER(metaClass, m_state, 0);
    LF_META_MEMBER(metaClass, m_looping, 0);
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
