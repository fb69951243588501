#include "Meta/Special/MetaSpecialSerialize.h"

#include "Meta/Components/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaSpecialSerialize, "MetaSpecialSerialize", RegisterBareMetaKind<MetaSpecialSerialize>)

}
