#include "Gameplay/Level/LevelPortal.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(LevelPortal, "LevelPortal", RegisterComponent<LevelPortal>)

}
