#include "Physics/RigidBody.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(RigidBody, "RigidBody", RegisterComponent<RigidBody>)

}
