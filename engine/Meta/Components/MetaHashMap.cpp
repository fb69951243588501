#include "Meta/Components/MetaHashMap.h"

#include "Meta/Components/MetaKindRegistration.h"
#include "Meta/Special/HashMapSpecialSerialize.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaHashMap, "MetaHashMap", RegisterBareMetaKind<MetaHashMap>)

void CreateMetaHashMap(MetaData* meta, MetaHashMap* component)
{
    meta->Set(component);
    meta->Set(new HashMapSpecialSerialize);
}

}
