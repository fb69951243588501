#include "Gameplay/Level/Trigger3D.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Trigger3D, "Trigger3D", RegisterComponent<Trigger3D>)

}
