#include "Gameplay/Rail.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Rail, "Rail", RegisterComponent<Rail>)

}
