#pragma once

#include "Core/SeCallback.h"
#include "Core/SeTypes.h"

namespace SE
{
// Seam: the playing-id records and their callbacks. Records nothing yet: every post is accepted
// and no callback is made.
class CSePlayingIdMgr
{
public:
    SERESULT Init() { return SE_Success; }
    void Term() {}

    SERESULT AddPlayingID(SePlayingID /*playingId*/, SeGameObjectID /*gameObj*/, SeUniqueID /*eventId*/,
                          SeUInt32 /*callbackFlags*/, SeCallbackFunc /*callback*/, void* /*cookie*/)
    {
        return SE_Success;
    }
    void ReleaseActionRef(SePlayingID /*playingId*/) {}
};

extern CSePlayingIdMgr* g_pPlayingIdMgr;
} // namespace SE
