#include "Gameplay/Projected.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Projected, "Projected", RegisterComponent<Projected>)

}
