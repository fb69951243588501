#include "Audio/AudioObject.h"

#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

LF_META_DEFINE(AudioObject, "AudioObject", RegisterComponent<AudioObject>)

}
