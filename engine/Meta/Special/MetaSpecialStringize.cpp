#include "Meta/Special/MetaSpecialStringize.h"

#include "Meta/Components/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaSpecialStringize, "MetaSpecialStringize", RegisterBareMetaKind<MetaSpecialStringize>)

}
