#include "Engine/System.h"

#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

// Abstract: only its derived types are made, by the system manager.
void RegisterSystemMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<System>);
    MetaClassBuilder<System> noMembers(meta);
}

}

LF_META_DEFINE(System, "System", RegisterSystemMeta)

}
