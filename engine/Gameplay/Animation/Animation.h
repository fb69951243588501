#pragma once
// The sprite animation of an object. Registered here so the component table keeps its order; its
// members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Animation : public ObjectComponent {
public:
    LF_OBJECT(Animation)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Animation)

}
