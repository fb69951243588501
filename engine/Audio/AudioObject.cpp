#include "Audio/AudioObject.h"

#include "Audio/Audio.h"
#include "Engine/EngineMessages.h"
#include "GameObject/ComponentRegistration.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void RegisterAudioObjectMeta(MetaData* meta)
{
    RegisterComponent<AudioObject>(meta);
    MetaClassBuilder<AudioObject> c(meta);
    LF_META_MEMBER(c, m_automaticEvents, 0);
}

// "AudioEvent" sent to the object: the name argument after the sender.
void HearObjectEvent(AudioObject* object, const RefVariant&, const RefVariant& name)
{
    if (Audio* audio = Audio::Running())
        audio->PostEvent(name, object->SoundObjectId());
}

}

LF_META_DEFINE(AudioObject, "AudioObject", RegisterAudioObjectMeta)

AudioObject::AudioObject(const AudioObject& other)
    : ObjectComponent(other), m_lastPosition(other.m_lastPosition), m_automaticEvents(other.m_automaticEvents)
{
}

AudioObject& AudioObject::operator=(const AudioObject& other)
{
    ObjectComponent::operator=(other);
    m_lastPosition = other.m_lastPosition;
    m_automaticEvents = other.m_automaticEvents;
    return *this;
}

std::uint32_t AudioObject::SoundObjectId() const
{
    return m_owner->GetHandle().m_id;
}

void AudioObject::Initialize(GameObject*, Engine*)
{
    m_owner->Listen(
        m_owner, String::FromLiteral(EngineMessages::AudioEvent), VariantFunction::BindPointer<&HearObjectEvent>(this));
    m_owner->Listen(m_owner, String::FromLiteral(EngineMessages::AudioEventStr),
        VariantFunction::BindLambda([this](Object*, const String& name) {
            if (Audio* audio = Audio::Running())
                audio->PostEvent(name, SoundObjectId());
        }));
    if (Audio* audio = Audio::Find())
        audio->RegisterAudioObject(this);
}

void AudioObject::PostAutomaticEvents(Audio& audio)
{
    for (const String& name : m_automaticEvents)
        audio.PostEvent(name, SoundObjectId());
}

void AudioObject::Uninitialize(GameObject*, Engine*)
{
    if (m_listIndex < 0)
        return;
    if (Audio* audio = Audio::Find())
        audio->UnregisterAudioObject(this);
}

}
