#pragma once
// Draws an object's mesh. Registered here so the component table keeps its order; its members and
// behaviour come with the renderer.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class RenderComponent : public ObjectComponent {
public:
    LF_OBJECT(RenderComponent)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(RenderComponent)

}
