#include "Gameplay/LevelRequirements.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(LevelRequirements, "LevelRequirements", RegisterComponent<LevelRequirements>)

}
