#include "Gameplay/RotatingComponent.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(RotatingComponent, "RotatingComponent", RegisterComponent<RotatingComponent>)

}
