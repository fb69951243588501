#pragma once
// Marks an object as drawn into the 2D physics image. Registered here so the component table keeps
// its order; it holds what the renderer and ray casts read of it, and its behaviour comes with the
// game-play components.
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "Gameplay/PixelGrid.h"

namespace Orlavane {

class Projected : public ObjectComponent {
public:
    LF_OBJECT(Projected)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // The bits the object writes into the physics image: solid, deadly, moving, a trigger's bit.
    PhysicsID m_id;
    // A mesh file drawn in its place in the physics image; empty when it has none of its own.
    String m_meshFile;
};

LF_META_DECLARE(Projected)

}
