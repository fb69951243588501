#include "Audio/AudioSpeech.h"

#include "Api/SoundEngine.h"
#include "Api/SoundEngineDialogue.h"
#include "Api/SoundEngineDynamicSequence.h"

#include <cctype>

namespace Orlavane {

namespace {

namespace Dynamic = SE::SoundEngine::DynamicSequence;

// The name between first and last (both included), spaces around it left out: its id, 0 for an
// empty one or "*" (any value); false when it is no name (letters, digits and '_', as the banks
// name things) or too long for one.
bool IdOf(const char* first, const char* last, u32& id)
{
    while (first <= last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    while (last >= first && std::isspace(static_cast<unsigned char>(*last)))
        --last;
    const std::size_t size = first <= last ? static_cast<std::size_t>(last - first + 1) : 0;
    id = 0;
    if (size == 0 || (size == 1 && *first == '*'))
        return true;
    char name[128];
    if (size >= sizeof(name))
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(first[i])) && first[i] != '_')
            return false;
        name[i] = first[i];
    }
    name[size] = 0;
    id = SE::SoundEngine::GetIDFromString(name);
    return true;
}

}

u32 AudioSpeech::Resolve(StringRange text)
{
    if (text.Empty())
        return 0;
    const char* open = text.first;
    while (open <= text.last && *open != '(')
        ++open;
    u32 event = 0;
    if (!IdOf(text.first, open - 1, event) || !event)
        return 0;
    u32 values[MaxArguments] = {};
    if (open > text.last) {
        // Without values the number of arguments is not known: the one the event takes resolves.
        for (u32 count = 1; count <= MaxArguments; ++count)
            if (const u32 node = SE::SoundEngine::DynamicDialogue::ResolveDialogueEvent(event, values, count))
                return node;
        return 0;
    }
    const char* last = text.last;
    while (last > open && std::isspace(static_cast<unsigned char>(*last)))
        --last;
    if (*last != ')')
        return 0;
    u32 count = 0;
    for (const char* start = open + 1; start <= last;) {
        const char* end = start;
        while (end < last && *end != ',')
            ++end;
        if (count == MaxArguments || !IdOf(start, end - 1, values[count++]))
            return 0;
        start = end + 1;
    }
    return SE::SoundEngine::DynamicDialogue::ResolveDialogueEvent(event, values, count);
}

bool AudioSpeech::Say(StringRange text, u32 gameObject)
{
    const u32 node = Resolve(text);
    if (!node)
        return false;
    const u32 sequence = Sequence(gameObject);
    Dynamic::Playlist* playlist = sequence ? Dynamic::LockPlaylist(sequence) : nullptr;
    if (!playlist)
        return false;
    const bool queued = playlist->Enqueue(node);
    Dynamic::UnlockPlaylist(sequence);
    // A sequence waiting for its next line starts it as the list is unlocked; a stopped one (a new
    // one, or one the object's sounds were stopped with) is started here.
    Dynamic::Play(sequence);
    return queued;
}

u32 AudioSpeech::Sequence(u32 gameObject)
{
    if (const auto* known = m_sequences.Find(gameObject))
        return known->value;
    const u32 sequence = Dynamic::Open(gameObject, 0, nullptr, nullptr, Dynamic::DynamicSequenceType_NormalTransition);
    if (sequence)
        m_sequences.Insert(gameObject, sequence);
    return sequence;
}

void AudioSpeech::Forget(u32 gameObject)
{
    if (const auto* sequence = m_sequences.Find(gameObject)) {
        Dynamic::Close(sequence->value);
        m_sequences.Remove(gameObject);
    }
}

void AudioSpeech::ForgetAll()
{
    for (const auto& cell : m_sequences)
        Dynamic::Close(cell.value);
    m_sequences.Clear();
}

}
