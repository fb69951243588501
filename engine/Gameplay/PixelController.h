#pragma once
// Steps the 2D avatar on the physics image. Registered here so the component table keeps its order;
// its members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class PixelController : public ObjectComponent {
public:
    LF_OBJECT(PixelController)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(PixelController)

}
