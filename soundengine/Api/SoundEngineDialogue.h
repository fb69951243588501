#pragma once
// Dialogue events resolved on the caller's thread: the sound node a path of argument values
// leads to, for the game to play.
#include "Base/SeTypes.h"

namespace SE::SoundEngine::DynamicDialogue
{
// The node id, or 0 (unknown event, a count other than its number of arguments, no match, or a
// failed probability draw). The last argument is not used.
SeUniqueID ResolveDialogueEvent(SeUniqueID eventId, const SeUInt32* values, SeUInt32 count, SeUInt32 unused = 0);
// Names go through the name hash; an empty value name stands for the default value 0.
SeUniqueID ResolveDialogueEvent(const char* eventName, const char** valueNames, SeUInt32 count, SeUInt32 unused = 0);
SeUniqueID ResolveDialogueEvent(
    const SeWChar* eventName, const SeWChar** valueNames, SeUInt32 count, SeUInt32 unused = 0);
} // namespace SE::SoundEngine::DynamicDialogue
