#include "Graphics/PointLight.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(PointLight, "PointLight", RegisterComponent<PointLight>)

}
