#include "Meta/MetaArray.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

namespace {

void RegisterMetaArrayMeta(MetaData* meta)
{
    RegisterMetaKind<MetaArray>(meta);
}

}

LF_META_DEFINE_KIND(MetaArray, "MetaArray", RegisterMetaArrayMeta)

void CreateMetaArray(MetaData* meta, MetaArray* component)
{
    // The array serializer joins this description when the data formats are in place.
    meta->Set(component);
}

}
