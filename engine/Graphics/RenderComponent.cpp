#include "Graphics/RenderComponent.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(RenderComponent, "RenderComponent", RegisterComponent<RenderComponent>)

}
