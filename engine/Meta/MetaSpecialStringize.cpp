#include "Meta/MetaSpecialStringize.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaSpecialStringize, "MetaSpecialStringize", RegisterBareMetaKind<MetaSpecialStringize>)

}
