#include "Meta/MetaArray.h"

#include "Meta/MetaKindRegistration.h"
#include "Meta/VecMetaSpecialSerialize.h"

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
    meta->Set(component);
    meta->Set(new VecMetaSpecialSerialize);
}

}
