#pragma once
// The game's audio system: it starts the sound stack, turns the global messages "AudioEvent",
// "AudioEventStr", "AudioParam" and "AudioParamJS" into sound events and game parameters, keeps
// the game's listeners and sound-emitting objects, sends their positions every frame and closes
// the sound engine's frame. Main thread only.
#include "Audio/AudioSpeech.h"
#include "Audio/SoundStack.h"
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Engine/System.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class AudioFootsteps;
class AudioListener;
class AudioObject;
class RefVariant;

class Audio : public System {
public:
    LF_OBJECT(Audio)

    // Sound-engine listeners beyond this many are not heard.
    static constexpr std::size_t MaxListeners = 8;
    // The sound-engine game object of the global messages' events.
    static constexpr u32 GlobalObject = 0;

    Audio();
    // Tears down what still runs.
    ~Audio() override;

    // Starts the sound stack, then listens for the four messages on the engine.
    void Initialize() override;
    // What the sound engine reported since the last frame, through the error output; then listener
    // positions, moved objects' positions and the sound engine's frame.
    void Update() override;
    // Tears the sound stack down; from then on the messages and components do nothing.
    void Shutdown() override;

    // The listed audio system whose sound engine runs, or null (not listed, failed, shut down,
    // or the engine gone).
    static Audio* Running();
    // The listed audio system, running or not, or null.
    static Audio* Find();
    bool IsRunning() const { return m_stack.IsRunning(); }

    // Posts the event named on the sound-engine game object. A name that is no loaded event's is
    // spoken, when it names a dialogue event, as "Name" or "Name(Value, ...)" (AudioSpeech::Say);
    // a name neither is reported once, as a warning.
    void PostEvent(StringRange name, u32 gameObject);
    // The same for a name held in a String, whose own text is posted without a copy.
    void PostEvent(const String& name, u32 gameObject);
    // The same for an "AudioEvent" argument, read as EventName reads it.
    void PostEvent(const RefVariant& name, u32 gameObject);
    // The text of an "AudioEvent" argument, a String or a StringRange: a String is read straight,
    // as most senders send one, without the converting call; anything else converts or reports
    // as a StringRange parameter would. Empty when there is no argument.
    static StringRange EventName(const RefVariant& argument);
    // Sets the game parameter named on every game object at once. A value that is not a finite
    // number is reported once per name and not sent.
    void SetParameter(StringRange name, const RefVariant& value);

    // Registers the object's owner with the sound engine and lists it.
    void RegisterAudioObject(AudioObject* object);
    // Stops and unregisters the object's owner and takes it off the list.
    void UnregisterAudioObject(AudioObject* object);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    void AddFootsteps(AudioFootsteps* footsteps);
    void RemoveFootsteps(AudioFootsteps* footsteps);

    const Array<AudioObject*>& GetObjects() const { return m_objects; }
    const Array<AudioListener*>& GetListeners() const { return m_listeners; }
    SoundStack& GetStack() { return m_stack; }

    // Reflected as "bankInit"; the banks loaded at start are fixed.
    String m_bankInit;

private:
    // Objects listed before the sound engine ran: registered now, their automatic events posted.
    void RegisterListedObjects();
    void SendListenerPositions();
    void SendObjectPositions();
    // PostEvent for an argument that is not a String.
    __attribute__((noinline)) void PostEventOfOtherName(const RefVariant& name, u32 gameObject);
    // Posts text, name as zero-terminated text; name is what a report quotes.
    void PostEventText(const char* text, StringRange name, u32 gameObject);
    // What is done with a name that is no loaded event's: spoken, or reported.
    __attribute__((noinline, cold)) void SpeakOrReport(const char* text, StringRange name, u32 gameObject);
    // Reports, once per name, an event that is not loaded; text is name up to its first zero.
    __attribute__((noinline, cold)) void ReportUnknownEvent(const char* text, StringRange name);
    // PostEvent of a String other than the one last posted from its slot: the same text takes the
    // id found for it, another text is found and takes the slot.
    __attribute__((noinline)) void PostEventOfOtherString(std::size_t slot, const String& name, u32 gameObject);
    // Posts the event of id, reporting name when no loaded bank has it.
    void PostEventId(u32 id, const String& name, u32 gameObject);
    // Finds the id of name, which takes the slot.
    __attribute__((noinline)) u32 RememberEventId(std::size_t slot, const String& name);
    // Whether name is in reported; records it when not.
    bool ReportedBefore(HashMap<String, bool>& reported, StringRange name);

    Array<AudioObject*> m_objects;
    Array<AudioListener*> m_listeners;
    Array<AudioFootsteps*> m_footsteps;
    SoundStack m_stack;
    AudioSpeech m_speech;
    // Names recently posted and their ids, each in the slot of its hash: the same String is found
    // by its node, which it holds alive, and another of the same text by its bytes.
    static constexpr std::size_t EventIdSlots = 64;
    String m_eventNames[EventIdSlots];
    u32 m_eventIds[EventIdSlots];
    HashMap<String, bool> m_unknownEvents;
    HashMap<String, bool> m_badParameters;
};

LF_META_DECLARE(Audio)

}
