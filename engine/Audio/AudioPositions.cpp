// The audio system's listeners and sound-emitting objects: their lists, their registration with
// the sound engine and the positions sent every frame.
#include "Audio/Audio.h"
#include "Audio/AudioFootsteps.h"
#include "Audio/AudioListener.h"
#include "Audio/AudioObject.h"
#include "Audio/SoundFrame.h"
#include "Containers/RemoveUnordered.h"
#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"

#include "Api/SoundEngine.h"

namespace Orlavane {

void Audio::RegisterAudioObject(AudioObject* object)
{
    if (IsRunning()) {
        if (SE::SoundEngine::RegisterGameObj(object->SoundObjectId()) != SE::SE_Success)
            LF_ERROR("Sound Engine Error");
    }
    AppendIndexed(m_objects, object);
    if (IsRunning())
        object->PostAutomaticEvents(*this);
}

void Audio::UnregisterAudioObject(AudioObject* object)
{
    if (!RemoveUnordered(m_objects, object))
        return;
    if (!IsRunning())
        return;
    const SE::SeGameObjectID id = object->SoundObjectId();
    m_speech.Forget(id);
    SE::SoundEngine::StopAll(id);
    if (SE::SoundEngine::UnregisterGameObj(id) != SE::SE_Success)
        LF_ERROR("Sound Engine Error");
}

void Audio::AddListener(AudioListener* listener)
{
    AppendIndexed(m_listeners, listener);
}

void Audio::RemoveListener(AudioListener* listener)
{
    RemoveUnordered(m_listeners, listener);
}

void Audio::AddFootsteps(AudioFootsteps* footsteps)
{
    AppendIndexed(m_footsteps, footsteps);
}

void Audio::RemoveFootsteps(AudioFootsteps* footsteps)
{
    RemoveUnordered(m_footsteps, footsteps);
}

void Audio::RegisterListedObjects()
{
    for (AudioObject* object : m_objects) {
        if (SE::SoundEngine::RegisterGameObj(object->SoundObjectId()) != SE::SE_Success)
            LF_ERROR("Sound Engine Error");
        object->PostAutomaticEvents(*this);
    }
}

void Audio::SendListenerPositions()
{
    for (std::size_t i = 0; i < m_listeners.Size(); ++i) {
        if (i >= MaxListeners) {
            LF_ERROR("Too many AudioListeners!");
            continue;
        }
        Transform* transform = m_listeners[i]->GetSibling<Transform>();
        if (!transform)
            continue;
        const Matrix& world = transform->GetWorldMatrix();
        const SE::SeListenerPosition position{
            SoundFront(world), SoundTop(world), ToSoundFrame(transform->GetPosition())};
        SE::SoundEngine::SetListenerPosition(position, static_cast<SE::SeUInt32>(i));
    }
}

void Audio::SendObjectPositions()
{
    for (AudioObject* object : m_objects) {
        Transform* transform = object->GetSibling<Transform>();
        if (!transform || transform->GetPosition() == object->m_lastPosition)
            continue;
        const SE::SeSoundPosition position{
            ToSoundFrame(transform->GetPosition()), SoundFront(transform->GetWorldMatrix())};
        SE::SoundEngine::SetPosition(object->SoundObjectId(), position);
        object->m_lastPosition = transform->GetPosition();
    }
}

}
