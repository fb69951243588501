#include "UI/Browser.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Browser, "Browser", RegisterComponent<Browser>)

}
