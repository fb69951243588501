#pragma once
// Marks an object as drawn into the 2D physics image, with the bits it writes there, and names the
// mesh the avatar's ray is tested against. While its object lives it sits in its space's
// ProjectedSpace list. Main thread only.
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Graphics/PhysicsID.h"

namespace Orlavane {

class Projected : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(Projected)

    // Joins the list of the space's ProjectedSpace; a space without one is reported and the
    // component stays in no list.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves that list: its last member takes this one's place.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Solid, deadly and moving bits, or the one pixel-trigger bit the renderer handed out; 0 makes
    // the object a backdrop the avatar may stand on.
    PhysicsID m_id;
    // Tested instead of the drawn mesh when the avatar's ray meets the object; empty for none.
    String m_meshFile;
};

LF_META_DECLARE(Projected)

}
