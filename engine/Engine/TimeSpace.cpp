#include "Engine/TimeSpace.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(TimeSpace, "TimeSpace", RegisterComponent<TimeSpace>)

}
