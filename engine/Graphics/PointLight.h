#pragma once
// A point light. Registered here so the component table keeps its order; its members and behaviour
// come with the renderer.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class PointLight : public ObjectComponent {
public:
    LF_OBJECT(PointLight)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(PointLight)

}
