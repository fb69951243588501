#pragma once
// The first-person controller. Registered here so the component table keeps its order; its members
// and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class PlayerController : public ObjectComponent {
public:
    LF_OBJECT(PlayerController)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(PlayerController)

}
