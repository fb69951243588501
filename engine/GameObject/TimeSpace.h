#pragma once
// The clock of a space. While its object lives it sits in the engine's list of clocks, which the
// frame loop steps with one counter reading before any system runs. A paused clock gives a step of
// 0 and its game time stands still; the real step stays available for what must run in real time.
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"

namespace Orlavane {

class TimeSpace : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(TimeSpace)

    // The longest step a frame gives, in seconds.
    static constexpr float MaxStep = 0.1f;

    TimeSpace() = default;
    // Copies take every reading of the source; a copy is in no list, and an assigned clock keeps
    // its own place in the list.
    TimeSpace(const TimeSpace& other);
    TimeSpace& operator=(const TimeSpace& other);

    // Joins the engine's list of clocks.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves it; the list's last clock takes this one's place.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // One step to the counter value counter, read at frequency ticks per second. The first step
    // of a clock is 0; a step is at most MaxStep.
    void Update(u64 counter, u64 frequency);
    // Seconds counted while not paused: the whole length of every frame, not the clamped steps.
    // 0 before the first update.
    double GetTime() const;

    // Counter value of the previous update; 0 before the first.
    u64 m_lastCounter = 0;
    // Counter ticks that passed while not paused.
    u64 m_gameTicks = 0;
    // The frequency of the last update; 0 before the first.
    u64 m_frequency = 0;
    // Set and cleared by the game flow and the pages; takes effect at the next update.
    bool m_paused = false;
    // This frame's step in seconds, 0 while paused.
    float m_step = 0.0f;
    // This frame's step even while paused.
    float m_realStep = 0.0f;
    // Updates so far.
    u32 m_frameCount = 0;
};

LF_META_DECLARE(TimeSpace)

}
