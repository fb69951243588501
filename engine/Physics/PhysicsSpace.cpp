#include "Physics/PhysicsSpace.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(PhysicsSpace, "PhysicsSpace", RegisterComponent<PhysicsSpace>)

}
