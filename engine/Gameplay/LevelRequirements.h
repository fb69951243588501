#pragma once
// What a level asks of the player before it opens. Registered here so the component table keeps its
// order; its members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class LevelRequirements : public ObjectComponent {
public:
    LF_OBJECT(LevelRequirements)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(LevelRequirements)

}
