#include "Meta/MetaNumber.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaNumber, "MetaNumber", RegisterBareMetaKind<MetaNumber>)

}
