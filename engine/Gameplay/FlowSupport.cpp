#include "Gameplay/FlowSupport.h"

namespace Orlavane {

void SendAudioEvent(StringRange event)
{
    SendToEngine("AudioEvent", String::FromRange(event));
}

void SendAudioParam(const char* name, float value)
{
    SendToEngine("AudioParam", String::FromCString(name), value);
}

}
