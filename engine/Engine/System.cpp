#include "Engine/System.h"

#include "Meta/MetaClass.h"

namespace Orlavane {

namespace {

// Abstract: only its derived types are made, by the system manager.
void RegisterSystemMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<System>);
    meta->Set(new MetaClass);
}

}

LF_META_DEFINE(System, "System", RegisterSystemMeta)

}
