#include "GameObject/Transform.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Transform, "Transform", RegisterComponent<Transform>)

}
