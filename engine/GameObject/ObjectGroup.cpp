#include "GameObject/ObjectGroup.h"

#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

void RegisterObjectGroupMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<ObjectGroup>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, ObjectGroup, m_name, 0);
    LF_META_ADD_MEMBER(metaClass, ObjectGroup, m_indices, 0);
    meta->Set(metaClass);
}

}

LF_META_DEFINE(ObjectGroup, "ObjectGroup", RegisterObjectGroupMeta)
LF_META_DEFINE(ObjectGroupArray, "Array< ObjectGroup >", RegisterArrayMeta<ObjectGroup>)
LF_META_DEFINE(IndexArray, "Array< uint >", RegisterArrayMeta<u32>)

}
