#include "Meta/MetaHashMap.h"

#include "Meta/HashMapSpecialSerialize.h"
#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

namespace {

void RegisterMetaHashMapMeta(MetaData* meta)
{
    RegisterMetaKind<MetaHashMap>(meta);
}

}

LF_META_DEFINE_KIND(MetaHashMap, "MetaHashMap", RegisterMetaHashMapMeta)

void CreateMetaHashMap(MetaData* meta, MetaHashMap* component)
{
    meta->Set(component);
    meta->Set(new HashMapSpecialSerialize);
}

}
