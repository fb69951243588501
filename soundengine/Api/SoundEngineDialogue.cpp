#include "Api/SoundEngineDialogue.h"

#include "Base/CSeObjectIndex.h"
#include "Base/SeRef.h"
#include "Base/SeIdFromString.h"
#include "Events/CSeDialogueEvent.h"

namespace SE::SoundEngine::DynamicDialogue
{
namespace
{
// The event with a reference, or empty.
SeRef<CSeDialogueEvent> FindEvent(SeUniqueID eventId)
{
    if (!g_pIndex)
        return {};
    return SeRef<CSeDialogueEvent>::Adopt(
        static_cast<CSeDialogueEvent*>(g_pIndex->Table(SeIndexType_DialogueEvent).GetPtrAndAddRef(eventId)));
}

template <class TChar>
SeUniqueID ResolveNamed(const TChar* eventName, const TChar** valueNames, SeUInt32 count)
{
    SeRef<CSeDialogueEvent> event = FindEvent(GetIDFromString(eventName));
    // The names are read only as far as the event has arguments.
    if (!event || count != event->Depth() || count > CSeDialogueEvent::MaxDepth || (count != 0 && !valueNames))
        return 0;
    SeUInt32 values[CSeDialogueEvent::MaxDepth];
    for (SeUInt32 i = 0; i < count; ++i)
        values[i] = valueNames[i] && valueNames[i][0] ? GetIDFromString(valueNames[i]) : 0;
    return event->Resolve(values, count);
}
} // namespace

SeUniqueID ResolveDialogueEvent(SeUniqueID eventId, const SeUInt32* values, SeUInt32 count, SeUInt32)
{
    SeRef<CSeDialogueEvent> event = FindEvent(eventId);
    return event ? event->Resolve(values, count) : 0;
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
