#include "Meta/MetaSpecialProperty.h"

#include "Meta/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterMetaSpecialPropertyMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<MetaSpecialProperty>);
}

}

LF_META_DEFINE_KIND(MetaSpecialProperty, "MetaSpecialProperty - Do Not Use", RegisterMetaSpecialPropertyMeta)

}
