#include "Meta/Special/MetaSpecialProperty.h"

#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterMetaSpecialPropertyMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<MetaSpecialProperty>);
}

}

LF_META_DEFINE_KIND(MetaSpecialProperty, "MetaSpecialProperty - Do Not Use", RegisterMetaSpecialPropertyMeta)

}
