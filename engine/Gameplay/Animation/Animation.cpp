#include "Gameplay/Animation/Animation.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Animation, "Animation", RegisterComponent<Animation>)

}
