#pragma once
// The space component that steps physics. Registered here so the component table keeps its order;
// its members and behaviour come with physics.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class PhysicsSpace : public ObjectComponent {
public:
    LF_OBJECT(PhysicsSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(PhysicsSpace)

}
