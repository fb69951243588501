#include "Gameplay/RailPlayer.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(RailPlayer, "RailPlayer", RegisterComponent<RailPlayer>)

}
