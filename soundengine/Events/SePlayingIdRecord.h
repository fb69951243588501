#pragma once

#include "Base/SeTypes.h"
#include "Events/SeCallback.h"
#include "Events/SeCustomParams.h"

namespace SE
{
// One live playing id: who posted it, what to call back, and how many delayed actions and
// playback instances still belong to it.
struct SePlayingIdRecord
{
    SeInt32 instanceRefs = 0;
    SeInt32 actionRefs = 1; // the post's own, released once its actions are scheduled
    SeUniqueID eventId = SE_INVALID_UNIQUE_ID;
    SeGameObjectID gameObj = SE_INVALID_GAME_OBJECT;
    SeCustomParams customParams;
    SeCallbackFunc callback = nullptr;
    void* cookie = nullptr;
    SeUInt32 callbackFlags = 0;
    SePlayingIdRecord* next = nullptr;
};
} // namespace SE
