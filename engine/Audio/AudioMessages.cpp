// What the audio system does with the messages it hears: sound events and game parameters by name.
#include "Audio/Audio.h"
#include "Containers/ReportError.h"
#include "Meta/Variants/RefVariant.h"

#include "Api/SoundEngine.h"

#include <cmath>
#include <cstring>

namespace Orlavane {

namespace {

// A name as the zero-terminated text the sound engine takes: short names are copied to the stack,
// since events are posted every frame; longer ones go through a String.
class NameText {
public:
    explicit NameText(StringRange name)
    {
        const std::size_t size = name.Empty() ? 0 : static_cast<std::size_t>(name.last - name.first + 1);
        if (size < sizeof(m_local)) {
            if (size)
                std::memcpy(m_local, name.first, size);
            m_local[size] = 0;
            m_text = m_local;
        } else {
            m_long = String::FromRange(name);
            m_text = m_long.CStr();
        }
    }
    NameText(const NameText&) = delete;
    NameText& operator=(const NameText&) = delete;

    const char* CStr() const { return m_text; }

private:
    char m_local[128];
    String m_long;
    const char* m_text;
};

}

void Audio::PostEvent(StringRange name, u32 gameObject)
{
    if (!IsRunning())
        return;
    const NameText text(name);
    PostEventText(text.CStr(), name, gameObject);
}

inline void Audio::PostEventId(u32 id, const String& name, u32 gameObject)
{
    // Id 0 is no event's, as posting by name takes it.
    if (id && SE::SoundEngine::PostEvent(id, gameObject) != SE::SE_INVALID_PLAYING_ID) [[likely]]
        return;
    // A String's characters are followed by a zero already: the report reads them in place.
    SpeakOrReport(name.CStr(), name.Range(), gameObject);
}

void Audio::PostEvent(const String& name, u32 gameObject)
{
    if (!IsRunning())
        return;
    const std::size_t slot = name.Hash() % EventIdSlots;
    // Most posts repeat a sender's own String; others go out of line, so that this one post keeps
    // nothing aside for their calls.
    if (m_eventNames[slot].Node() != name.Node()) [[unlikely]] {
        PostEventOfOtherString(slot, name, gameObject);
        return;
    }
    PostEventId(m_eventIds[slot], name, gameObject);
}

void Audio::PostEventOfOtherString(std::size_t slot, const String& name, u32 gameObject)
{
    const u32 id = m_eventNames[slot].EqualsRange(name.Range()) ? m_eventIds[slot] : RememberEventId(slot, name);
    PostEventId(id, name, gameObject);
}

u32 Audio::RememberEventId(std::size_t slot, const String& name)
{
    m_eventNames[slot] = name;
    m_eventIds[slot] = SE::SoundEngine::GetIDFromString(name.CStr());
    return m_eventIds[slot];
}

void Audio::PostEvent(const RefVariant& name, u32 gameObject)
{
    // No value has String's type before its record is made, so the record need not be made ready
    // here: every post asks.
    MetaData* string = t_metaRecord<String>.load(std::memory_order_acquire);
    if (name.GetType() == string && string) [[likely]]
        PostEvent(*static_cast<const String*>(name.GetData()), gameObject);
    else
        PostEventOfOtherName(name, gameObject);
}

void Audio::PostEventOfOtherName(const RefVariant& name, u32 gameObject)
{
    PostEvent(EventName(name), gameObject);
}

void Audio::PostEventText(const char* text, StringRange name, u32 gameObject)
{
    if (SE::SoundEngine::PostEvent(text, gameObject) == SE::SE_INVALID_PLAYING_ID)
        SpeakOrReport(text, name, gameObject);
}

void Audio::SpeakOrReport(const char* text, StringRange name, u32 gameObject)
{
    if (!m_speech.Say(name, gameObject))
        ReportUnknownEvent(text, name);
}

void Audio::ReportUnknownEvent(const char* text, StringRange name)
{
    if (!ReportedBefore(m_unknownEvents, name))
        LF_ERROR(
            "Warning: no loaded sound bank has the event \"%s\", nor a line of a dialogue event to say for it.", text);
}

StringRange Audio::EventName(const RefVariant& argument)
{
    if (!argument.GetType())
        return StringRange();
    if (argument.GetType() == GetMetaData<String>())
        return static_cast<const String*>(argument.GetData())->Range();
    const StringRange* text = argument.As<StringRange>();
    return text ? *text : StringRange();
}

void Audio::SetParameter(StringRange name, const RefVariant& value)
{
    if (!IsRunning())
        return;
    const NameText text(name);
    const double number = value.ToNumber();
    // Pages send text, which may read as NaN or infinity; through the curves it would reach every
    // voice.
    if (!std::isfinite(number) || std::fabs(number) > 3.4e38) {
        if (!ReportedBefore(m_badParameters, name))
            LF_ERROR(
                "Game parameter \"%s\" was given %g, which is not a number it can take; not set.", text.CStr(), number);
        return;
    }
    SE::SoundEngine::SetRTPCValue(text.CStr(), static_cast<SE::SeRtpcValue>(number), SE::SE_INVALID_GAME_OBJECT, 0,
        SE::SeCurveInterpolation_Linear);
}

bool Audio::ReportedBefore(HashMap<String, bool>& reported, StringRange name)
{
    if (reported.Contains(name))
        return true;
    reported.Insert(String::FromRange(name), true);
    return false;
}

}
