#include "Physics/ColliderAABB.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

void RegisterColliderAABBMeta(MetaData* meta)
{
    RegisterRefinedComponent<ColliderAABB, Collider>(meta);
}

}

LF_META_DEFINE(ColliderAABB, "ColliderAABB", RegisterColliderAABBMeta)

}
