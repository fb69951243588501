#include "Meta/MetaSpecialSerialize.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaSpecialSerialize, "MetaSpecialSerialize", RegisterBareMetaKind<MetaSpecialSerialize>)

}
