#include "Gameplay/AnalyticsSpace.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(AnalyticsSpace, "AnalyticsSpace", RegisterComponent<AnalyticsSpace>)

}
