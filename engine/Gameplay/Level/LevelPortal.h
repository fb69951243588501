#pragma once
// A door into a level. Registered here so the component table keeps its order; its members and
// behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class LevelPortal : public ObjectComponent {
public:
    LF_OBJECT(LevelPortal)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(LevelPortal)

}
