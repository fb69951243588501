#pragma once
// Footsteps of a walking object: each stride it walks along the ground, the audio system posts its
// step event on the object's AudioObject, so the steps come from where the feet are and keep the
// walker's pace.
#include "GameObject/ObjectComponent.h"
#include "Math/Vector.h"
#include "Meta/MetaData.h"

#include <cstdint>

namespace Orlavane {

class Audio;

class AudioFootsteps : public ObjectComponent {
public:
    LF_OBJECT(AudioFootsteps)

    // A move longer than this in one frame is a jump to a new place, not a walk.
    static constexpr float LongestStep = 2.0f;

    AudioFootsteps() = default;
    // A copy takes the settings, but is not listed and has walked nothing.
    AudioFootsteps(const AudioFootsteps& other);
    AudioFootsteps& operator=(const AudioFootsteps& other);

    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Sums the frame's walk and posts a step for each stride completed. Only level ground and
    // gentle slopes count: a rise or a fall steeper than one in four is a jump or a drop.
    void Follow(Audio& audio);

    // The place in the audio system's footsteps list; -1 while not listed.
    std::int32_t m_listIndex = -1;
    // Reflected as "stepEvent" and "stride" (world units between two steps).
    String m_stepEvent;
    float m_stride = 1.6f;

private:
    Vector m_last;
    bool m_placed = false;
    float m_walked = 0.0f;
};

LF_META_DECLARE(AudioFootsteps)

}
