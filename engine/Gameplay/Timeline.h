#pragma once
// The keyframed timeline of an object's properties. Registered here so the component table keeps
// its order; its members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Timeline : public ObjectComponent {
public:
    LF_OBJECT(Timeline)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Timeline)

}
