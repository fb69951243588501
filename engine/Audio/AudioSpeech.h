#pragma once
// What the game says: a line of a dialogue event, chosen by the values of its arguments, spoken on
// one dynamic sequence per game object, so that lines asked for together follow one another rather
// than talk over each other. Main thread only.
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class AudioSpeech {
public:
    // The most arguments a dialogue event takes.
    static constexpr u32 MaxArguments = 16;

    AudioSpeech() = default;
    AudioSpeech(const AudioSpeech&) = delete;
    AudioSpeech& operator=(const AudioSpeech&) = delete;

    // Speaks "Name" or "Name(Value, ...)" on the game object: the line the dialogue event Name
    // resolves to for the values given, "*" or an empty value standing for any; without values,
    // every argument is any. False when no loaded bank has such a dialogue event or it has no line
    // for the values.
    bool Say(StringRange text, u32 gameObject);
    // Lets the game object's lines end and forgets its sequence (the object is going).
    void Forget(u32 gameObject);
    // Forgets every sequence, before the sound engine stops.
    void ForgetAll();

private:
    // The node of the line, or 0.
    static u32 Resolve(StringRange text);
    // The game object's sequence, opened the first time it speaks; 0 when it cannot be opened.
    u32 Sequence(u32 gameObject);

    HashMap<u32, u32> m_sequences;
};

}
