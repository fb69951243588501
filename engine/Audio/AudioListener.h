#pragma once
// Makes its object's Transform one of the sound engine's listeners: the one whose index is its
// place in the audio system's listener list.
#include "GameObject/ObjectComponent.h"

#include <cstdint>

namespace Orlavane {

class AudioListener : public ObjectComponent {
public:
    LF_OBJECT(AudioListener)

    AudioListener() = default;
    // A copy is not listed, whatever the original is.
    AudioListener(const AudioListener& other) : ObjectComponent(other) {}
    AudioListener& operator=(const AudioListener&) { return *this; }

    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    // The place in the listener list and the sound-engine listener index; -1 while not listed.
    std::int32_t m_listIndex = -1;
};

LF_META_DECLARE(AudioListener)

}
