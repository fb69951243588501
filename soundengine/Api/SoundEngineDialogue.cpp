#include "Api/SoundEngineDialogue.h"

#include "Base/CSeObjectIndex.h"
#include "Base/SeIdFromString.h"
#include "Events/CSeDialogueEvent.h"

namespace SE::SoundEngine::DynamicDialogue
{
namespace
{
// The event with a reference, or null.
CSeDialogueEvent* FindEvent(SeUniqueID eventId)
{
    if (!g_pIndex)
        return nullptr;
    return static_cast<CSeDialogueEvent*>(g_pIndex->Table(SeIndexType_DialogueEvent).GetPtrAndAddRef(eventId));
}

template <class TChar>
SeUniqueID ResolveNamed(const TChar* eventName, const TChar** valueNames, SeUInt32 count)
{
    CSeDialogueEvent* event = FindEvent(GetIDFromString(eventName));
    if (!event)
        return 0;
    SeUniqueID node = 0;
    // The names are read only as far as the event has arguments.
    if (count == event->Depth() && count <= CSeDialogueEvent::MaxDepth && (count == 0 || valueNames))
    {
        SeUInt32 values[CSeDialogueEvent::MaxDepth];
        for (SeUInt32 i = 0; i < count; ++i)
            values[i] = valueNames[i] && valueNames[i][0] ? GetIDFromString(valueNames[i]) : 0;
        node = event->Resolve(values, count);
    }
    event->Release();
    return node;
}
} // namespace

SeUniqueID ResolveDialogueEvent(SeUniqueID eventId, const SeUInt32* values, SeUInt32 count, SeUInt32)
{
    CSeDialogueEvent* event = FindEvent(eventId);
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
