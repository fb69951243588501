#pragma once
// The listener of the game's sound. Registered here so the component table keeps its order; its
// members and behaviour come with the game audio.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class AudioListener : public ObjectComponent {
public:
    LF_OBJECT(AudioListener)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

LF_META_DECLARE(AudioListener)

}
