#include "Audio/AudioListener.h"

#include "Audio/Audio.h"
#include "Audio/AudioObject.h"
#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

// The audio system registers the object component before the listener; a listener registered
// first asks for it, so that the component table keeps its order either way.
void RegisterAudioListenerMeta(MetaData* meta)
{
    GetMetaData<AudioObject>();
    RegisterComponent<AudioListener>(meta);
}

}

LF_META_DEFINE(AudioListener, "AudioListener", RegisterAudioListenerMeta)

void AudioListener::Initialize(GameObject*, Engine*)
{
    if (Audio* audio = Audio::Find())
        audio->AddListener(this);
}

void AudioListener::Uninitialize(GameObject*, Engine*)
{
    if (m_listIndex < 0)
        return;
    if (Audio* audio = Audio::Find())
        audio->RemoveListener(this);
}

}
