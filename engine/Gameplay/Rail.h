#pragma once
// A path that rail players follow. Registered here so the component table keeps its order; its
// members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Rail : public ObjectComponent {
public:
    LF_OBJECT(Rail)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Rail)

}
