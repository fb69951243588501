#include "Gameplay/Projected/Background2DComponent.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Background2DComponent, "Background2DComponent", RegisterComponent<Background2DComponent>)

}
