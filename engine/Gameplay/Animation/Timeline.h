#pragma once
// A keyframed animation of other objects' properties with trigger texts at given times. While it
// plays, each update advances its clock by m_playSpeed x dt (wrapping at the ends when looping),
// writes every track's value at the new time into the objects its slots name, and runs the texts
// of the entries the clock has just passed. A text "PlayForwards()" or "PlayBackwards()" turns the
// timeline, "AudioEvent(name)" posts that sound, and any other goes to the trigger functions.
// Main thread only.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "Gameplay/Animation/PropertyKeys.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

struct ObjectSlot {
    // The animated object's name, or "<self>" for the timeline's parent object.
    String m_name;
    Array<PropertyKeys> m_properties;
};

struct TimelineTriggers {
    float m_time = 0.0f;
    // Run in this order.
    Array<String> m_triggers;

    void AddTrigger(const String& text) { m_triggers.PushBack(text); }
};

class Timeline : public GameplayUpdateBase {
public:
    LF_OBJECT(Timeline)

    // Listens for "PlayTimeline", "PauseTimeline" and "StopTimeline" on its object and for
    // "NameChanged" and "LevelLoaded" on its space; playing becomes m_playByDefault.
    void OnInitialize(GameObject* space, Engine* engine) override;
    // Nothing happens while stopped or for a step of exactly 0.
    void Update(float dt) override;

    void Play() { m_playing = true; }
    // A function that plays this timeline, for a message to start it later.
    VariantFunction BindPlay();
    void Pause() { m_playing = false; }
    // Pauses and rewinds to 0 without writing the tracks.
    void Stop();

    void ClearTriggers() { m_triggers.Clear(); }
    // Appends an entry at time, sorts the entries by time (equal times keep their order) and
    // returns the entry nearest time (the first of several at one time).
    TimelineTriggers& AddTriggerTime(float time);

    // The slots (a copy); setting them takes a copy and captures every track's base value.
    Array<ObjectSlot> GetSlots() const { return m_slots; }
    void SetSlots(const Array<ObjectSlot>& slots);
    // Every track's base value, or those of the first slot named name, from the objects as they
    // are now.
    void CaptureBaseValues();
    void CaptureBaseValues(StringRange name);

    float GetCurrentTime() const { return m_currentTime; }
    void SetCurrentTime(float time) { m_currentTime = time; }
    bool IsPlaying() const { return m_playing; }

    Array<TimelineTriggers> m_triggers;
    float m_playSpeed = 1.0f;
    // Used only when looping; 0 when the data give none.
    float m_duration = 0.0f;
    bool m_looping = false;
    bool m_playByDefault = false;

private:
    // The object a slot animates, looked up afresh every time.
    GameObject* FindSlotObject(const ObjectSlot& slot) const;
    void Capture(ObjectSlot& slot);
    // Writes the tracks at the current time, then runs the entries passed by a step of step.
    void Apply(float step);
    void RunTrigger(const String& text);

    Array<ObjectSlot> m_slots;
    float m_currentTime = 0.0f;
    bool m_playing = false;
};

LF_META_DECLARE(Timeline)
LF_META_DECLARE(ObjectSlot)
LF_META_DECLARE(TimelineTriggers)
LF_META_DECLARE(Array<ObjectSlot>)
LF_META_DECLARE(Array<TimelineTriggers>)

}
