#include "Physics/Collider.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

// Only its shapes are made.
void RegisterColliderMeta(MetaData* meta)
{
    RegisterComponentType<Collider>(meta);
    meta->Set(new DerivedMetaNotInstantiable<Collider>);
}

}

LF_META_DEFINE(Collider, "Collider", RegisterColliderMeta)

}
