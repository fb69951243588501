#include "Gameplay/Timeline.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(Timeline, "Timeline", RegisterComponent<Timeline>)

}
