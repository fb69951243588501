#pragma once
// The space component of the 2D mode. Registered here so the component table keeps its order; its
// members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class ProjectedSpace : public ObjectComponent {
public:
    LF_OBJECT(ProjectedSpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(ProjectedSpace)

}
