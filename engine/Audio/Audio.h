#pragma once
// The game's audio system. Least version until the game audio arrives: it hears "AudioEvent" on
// the engine and posts nothing.
#include "Containers/Range.h"
#include "Engine/System.h"

namespace Orlavane {

class Audio : public System {
public:
    LF_OBJECT(Audio)

    // Listens for "AudioEvent" on the engine's messager.
    void Initialize() override;
    void Update() override {}

    // The handler of "AudioEvent": the name of the sound event to post for game object 0.
    void OnAudioEvent(StringRange eventName);
};

LF_META_DECLARE(Audio)

}
