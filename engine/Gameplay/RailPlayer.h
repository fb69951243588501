#pragma once
// Moves its object along a rail. Registered here so the component table keeps its order; its
// members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class RailPlayer : public ObjectComponent {
public:
    LF_OBJECT(RailPlayer)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(RailPlayer)

}
