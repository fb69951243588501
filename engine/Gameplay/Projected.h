#pragma once
// Marks an object as drawn into the 2D physics image. Registered here so the component table keeps
// its order; its members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Projected : public ObjectComponent {
public:
    LF_OBJECT(Projected)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Projected)

}
