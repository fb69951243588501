#pragma once
// The rigid body of an object. Registered here so the component table keeps its order; its members
// and behaviour come with physics.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class RigidBody : public ObjectComponent {
public:
    LF_OBJECT(RigidBody)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(RigidBody)

}
