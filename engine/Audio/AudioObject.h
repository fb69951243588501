#pragma once
// An object that plays sounds. Registered here so the component table keeps its order; its members
// and behaviour come with the game audio.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class AudioObject : public ObjectComponent {
public:
    LF_OBJECT(AudioObject)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(AudioObject)

}
