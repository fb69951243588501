#include "Graphics/GraphicsSpace.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(GraphicsSpace, "GraphicsSpace", RegisterComponent<GraphicsSpace>)

}
