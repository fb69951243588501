#include "UI/BrowserOutputComponent.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(BrowserOutputComponent, "BrowserOutputComponent", RegisterComponent<BrowserOutputComponent>)

}
