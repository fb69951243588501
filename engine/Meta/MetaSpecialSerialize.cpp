#include "Meta/MetaSpecialSerialize.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

namespace {

void RegisterMetaSpecialSerializeMeta(MetaData* meta)
{
    RegisterMetaKind<MetaSpecialSerialize>(meta);
}

}

LF_META_DEFINE_KIND(MetaSpecialSerialize, "MetaSpecialSerialize", RegisterMetaSpecialSerializeMeta)

}
