#include "Api/SoundEngineDialogue.h"

#include "Base/CSeObjectIndex.h"
#include "Base/SeIdFromString.h"
#include "Events/CSeDialogueEvent.h"

namespace SE::SoundEngine::DynamicDialogue
{
namespace
{
template <class TChar>
SeUniqueID ResolveNamed(const TChar* eventName, const TChar** valueNames, SeUInt32 count)
{
    if (count > CSeDialogueEvent::MaxDepth || (count != 0 && !valueNames))
        return 0;
    SeUInt32 values[CSeDialogueEvent::MaxDepth];
    for (SeUInt32 i = 0; i < count; ++i)
        values[i] = valueNames[i] && valueNames[i][0] ? GetIDFromString(valueNames[i]) : 0;
    return ResolveDialogueEvent(GetIDFromString(eventName), values, count);
}
} // namespace

SeUniqueID ResolveDialogueEvent(SeUniqueID eventId, const SeUInt32* values, SeUInt32 count, SeUInt32)
{
    if (!g_pIndex)
        return 0;
    auto* event = static_cast<CSeDialogueEvent*>(g_pIndex->Table(SeIndexType_DialogueEvent).GetPtrAndAddRef(eventId));
    if (!event)
        return 0;
    const SeUniqueID node = event->Resolve(values, count);
    event->Release();
    return node;
}

SeUniqueID ResolveDialogueEvent(const char* eventName, const char** valueNames, SeUInt32 count, SeUInt32)
{
    return ResolveNamed(eventName, valueNames, count);
}

SeUniqueID ResolveDialogueEvent(const SeWChar* eventName, const SeWChar** valueNames, SeUInt32 count, SeUInt32)
{
    return ResolveNamed(eventName, valueNames, count);
}
} // namespace SE::SoundEngine::DynamicDialogue
