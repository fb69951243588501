#include "Audio/AudioListener.h"

#include "Audio/AudioObject.h"
#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

// The audio system registers the object component before the listener; until its own
// registration does so, the listener's asks for it first.
void RegisterAudioListenerMeta(MetaData* meta)
{
    GetMetaData<AudioObject>();
    RegisterComponent<AudioListener>(meta);
}

}

LF_META_DEFINE(AudioListener, "AudioListener", RegisterAudioListenerMeta)

}
