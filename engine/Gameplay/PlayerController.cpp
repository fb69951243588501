#include "Gameplay/PlayerController.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(PlayerController, "PlayerController", RegisterComponent<PlayerController>)

}
