#pragma once
// Marks an object as drawn into the 2D physics image, with the bits it writes there and the mesh
// it is drawn with in the draw group "Projected". Least version until the projected objects
// arrive: the two members the renderer and the ray casts read.
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "Graphics/PhysicsID.h"

namespace Orlavane {

class Projected : public ObjectComponent {
public:
    LF_OBJECT(Projected)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // Solid, deadly and moving bits, or the one pixel-trigger bit the renderer handed out.
    PhysicsID m_id;
    // Drawn instead of the render component's own mesh in the draw group "Projected"; empty for
    // none.
    String m_meshFile;
};

LF_META_DECLARE(Projected)

}
