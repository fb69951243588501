#include "Meta/Components/MetaNumber.h"

#include "Meta/Components/MetaKindRegistration.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaNumber, "MetaNumber", RegisterBareMetaKind<MetaNumber>)

}
