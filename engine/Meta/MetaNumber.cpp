#include "Meta/MetaNumber.h"

#include "Meta/MetaKindRegistration.h"

namespace Orlavane {

namespace {

void RegisterMetaNumberMeta(MetaData* meta)
{
    RegisterMetaKind<MetaNumber>(meta);
}

}

LF_META_DEFINE_KIND(MetaNumber, "MetaNumber", RegisterMetaNumberMeta)

}
