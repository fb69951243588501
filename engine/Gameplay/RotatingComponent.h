#pragma once
// Turns its object. Registered here so the component table keeps its order; its members and
// behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class RotatingComponent : public ObjectComponent {
public:
    LF_OBJECT(RotatingComponent)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(RotatingComponent)

}
