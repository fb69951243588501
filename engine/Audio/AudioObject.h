#pragma once
// A game object that makes sound: registered with the sound engine under its object's id, it posts
// its automatic events when it starts and the events it is sent ("AudioEvent", "AudioEventStr"),
// and the audio system keeps its sound position where its Transform is.
#include "GameObject/ObjectComponent.h"
#include "Math/Vector.h"
#include "Meta/MetaData.h"

#include <cstdint>

namespace Orlavane {

class Audio;

class AudioObject : public ObjectComponent {
public:
    LF_OBJECT(AudioObject)

    AudioObject() = default;
    // A copy takes the position and the events, but is not listed.
    AudioObject(const AudioObject& other);
    AudioObject& operator=(const AudioObject& other);

    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    // The sound engine's game object: the owner's id.
    std::uint32_t SoundObjectId() const;
    // Posts the automatic events on the object, first to last.
    void PostAutomaticEvents(Audio& audio);

    // The place in the audio system's object list; -1 while not listed.
    std::int32_t m_listIndex = -1;
    // The position last sent to the sound engine.
    Vector m_lastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    // Reflected as "automaticEvents": posted, first to last, when the component starts.
    StringArray m_automaticEvents;
};

LF_META_DECLARE(AudioObject)

}
