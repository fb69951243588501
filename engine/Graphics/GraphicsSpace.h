#pragma once
// The space component that draws its space. Registered here so the component table keeps its order;
// its members and behaviour come with the renderer.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class GraphicsSpace : public ObjectComponent {
public:
    LF_OBJECT(GraphicsSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(GraphicsSpace)

}
