#include "Gameplay/PixelController.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(PixelController, "PixelController", RegisterComponent<PixelController>)

}
