#include "Gameplay/ProjectedPlayer.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(ProjectedPlayer, "ProjectedPlayer", RegisterComponent<ProjectedPlayer>)

}
