#include "Graphics/Camera.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Camera, "Camera", RegisterComponent<Camera>)

}
