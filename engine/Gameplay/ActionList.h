#pragma once
// The timed actions of an object. Registered here so the component table keeps its order; its
// members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class ActionList : public ObjectComponent {
public:
    LF_OBJECT(ActionList)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(ActionList)

}
