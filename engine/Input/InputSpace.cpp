#include "Input/InputSpace.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(InputSpace, "InputSpace", RegisterComponent<InputSpace>)

}
