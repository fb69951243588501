#pragma once
// A volume that runs its trigger text when the avatar enters it. Registered here so the component
// table keeps its order; its members and behaviour come with the game-play components.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Trigger3D : public ObjectComponent {
public:
    LF_OBJECT(Trigger3D)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(Trigger3D)

}
