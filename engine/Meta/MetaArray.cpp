#include "Meta/MetaArray.h"

#include "Meta/MetaKindRegistration.h"
#include "Meta/VecMetaSpecialSerialize.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaArray, "MetaArray", RegisterBareMetaKind<MetaArray>)

void CreateMetaArray(MetaData* meta, MetaArray* component)
{
    meta->Set(component);
    meta->Set(new VecMetaSpecialSerialize);
}

}
