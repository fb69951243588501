#include "Physics/ColliderSphere.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

void RegisterColliderSphereMeta(MetaData* meta)
{
    RegisterRefinedComponent<ColliderSphere, Collider>(meta);
}

}

LF_META_DEFINE(ColliderSphere, "ColliderSphere", RegisterColliderSphereMeta)

}
