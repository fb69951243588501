#include "Gameplay/Projected/ProjectedSpace.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(ProjectedSpace, "ProjectedSpace", RegisterComponent<ProjectedSpace>)

}
