#include "Meta/MetaHashMap.h"

#include "Meta/HashMapSpecialSerialize.h"
#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaHashMap, "MetaHashMap", RegisterBareMetaKind<MetaHashMap>)

void CreateMetaHashMap(MetaData* meta, MetaHashMap* component)
{
    meta->Set(component);
    meta->Set(new HashMapSpecialSerialize);
}

}
