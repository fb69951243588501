#pragma once
// The component that places an object in the world. Registered here so the component table keeps
// its order; its position, rotation, scale and world matrix come with the transform subsystem.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Transform : public ObjectComponent {
public:
    LF_OBJECT(Transform)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Transform)

}
