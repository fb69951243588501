#pragma once
// The game flow's space component. Registered here so the component table keeps its order; its
// members and behaviour come with the game flow.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class GameplaySpace : public ObjectComponent {
public:
    LF_OBJECT(GameplaySpace)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(GameplaySpace)

}
