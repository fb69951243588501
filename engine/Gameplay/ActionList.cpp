#include "Gameplay/ActionList.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(ActionList, "ActionList", RegisterComponent<ActionList>)

}
