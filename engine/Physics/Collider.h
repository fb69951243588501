#pragma once
// The collision volume of an object; its shapes refine it and share its index. Registered here so
// the component table keeps its order; its members and behaviour come with physics.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Collider : public ObjectComponent {
public:
    LF_OBJECT(Collider)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Collider)

}
