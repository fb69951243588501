#include "Audio/AudioFootsteps.h"

#include "Audio/Audio.h"
#include "Audio/AudioListener.h"
#include "Audio/AudioObject.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Meta/MetaClassBuilder.h"

#include <cmath>

namespace Orlavane {

namespace {

// After the listener, whichever is asked for first, so that the component table keeps its order.
void RegisterAudioFootstepsMeta(MetaData* meta)
{
    GetMetaData<AudioListener>();
    RegisterComponent<AudioFootsteps>(meta);
    MetaClassBuilder<AudioFootsteps> c(meta);
    LF_META_MEMBER(c, m_stepEvent, 0);
    LF_META_MEMBER(c, m_stride, 0);
}

}

LF_META_DEFINE(AudioFootsteps, "AudioFootsteps", RegisterAudioFootstepsMeta)

AudioFootsteps::AudioFootsteps(const AudioFootsteps& other)
    : ObjectComponent(other), m_stepEvent(other.m_stepEvent), m_stride(other.m_stride)
{
}

AudioFootsteps& AudioFootsteps::operator=(const AudioFootsteps& other)
{
    ObjectComponent::operator=(other);
    m_stepEvent = other.m_stepEvent;
    m_stride = other.m_stride;
    return *this;
}

void AudioFootsteps::Initialize(GameObject*, Engine*)
{
    m_placed = false;
    m_walked = 0.0f;
    if (Audio* audio = Audio::Find())
        audio->AddFootsteps(this);
}

void AudioFootsteps::Uninitialize(GameObject*, Engine*)
{
    if (m_listIndex < 0)
        return;
    if (Audio* audio = Audio::Find())
        audio->RemoveFootsteps(this);
}

void AudioFootsteps::Follow(Audio& audio)
{
    const Transform* transform = GetSibling<Transform>();
    const AudioObject* emitter = GetSibling<AudioObject>();
    if (!transform || !emitter)
        return;
    const Vector& at = transform->GetPosition();
    const Vector move = at - m_last;
    m_last = at;
    if (!m_placed) {
        m_placed = true;
        return;
    }
    // The world's up is z.
    const float across = std::sqrt(move.x * move.x + move.y * move.y);
    if (across > LongestStep || std::abs(move.z) > 0.25f * across + 1e-3f)
        return;
    m_walked += across;
    if (m_stride <= 0.0f || m_walked < m_stride)
        return;
    m_walked = std::fmod(m_walked, m_stride);
    audio.PostEvent(m_stepEvent, emitter->SoundObjectId());
}

}
