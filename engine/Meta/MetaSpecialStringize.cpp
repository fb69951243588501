#include "Meta/MetaSpecialStringize.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

namespace {

void RegisterMetaSpecialStringizeMeta(MetaData* meta)
{
    RegisterMetaKind<MetaSpecialStringize>(meta);
}

}

LF_META_DEFINE_KIND(MetaSpecialStringize, "MetaSpecialStringize", RegisterMetaSpecialStringizeMeta)

}
