#include "Meta/Components/MetaArray.h"

#include "Meta/Components/MetaKindRegistration.h"
#include "Meta/Special/VecMetaSpecialSerialize.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaArray, "MetaArray", RegisterBareMetaKind<MetaArray>)

void CreateMetaArray(MetaData* meta, MetaArray* component)
{
    meta->Set(component);
    meta->Set(new VecMetaSpecialSerialize);
}

}
