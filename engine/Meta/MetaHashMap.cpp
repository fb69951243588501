#include "Meta/MetaHashMap.h"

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
    // The map serializer joins this description when the data formats are in place.
    meta->Set(component);
}

}
