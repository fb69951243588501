#include "Physics/ColliderBox.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

void RegisterColliderBoxMeta(MetaData* meta)
{
    RegisterRefinedComponent<ColliderBox, Collider>(meta);
}

}

LF_META_DEFINE(ColliderBox, "ColliderBox", RegisterColliderBoxMeta)

}
