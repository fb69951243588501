#include "GameObject/ObjectGroup.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

void RegisterObjectGroupMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<ObjectGroup>);
    MetaClassBuilder<ObjectGroup> metaClass(meta);
    LF_META_MEMBER(metaClass, m_name, 0);
    LF_META_MEMBER(metaClass, m_indices, 0);
}

}

LF_META_DEFINE(ObjectGroup, "ObjectGroup", RegisterObjectGroupMeta)
LF_META_DEFINE(ObjectGroupArray, "Array< ObjectGroup >", RegisterArrayMeta<ObjectGroup>)
LF_META_DEFINE(IndexArray, "Array< uint >", RegisterArrayMeta<u32>)

}
