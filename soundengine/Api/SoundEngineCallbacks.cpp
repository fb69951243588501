// The interface calls on playing ids that act at once on the caller's thread.

#include "Api/SoundEngine.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/CSeSourcePositionTable.h"

namespace SE::SoundEngine
{
void CancelEventCallback(SePlayingID playingId)
{
    if (g_pPlayingIdMgr)
        g_pPlayingIdMgr->CancelCallback(playingId);
}

void CancelEventCallbackCookie(void* cookie)
{
    if (g_pPlayingIdMgr)
        g_pPlayingIdMgr->CancelCallbackCookie(cookie);
}

SERESULT GetSourcePlayPosition(SePlayingID playingId, SeTimeMs* position, bool extrapolate)
{
    if (!position)
        return SE_InvalidParameter;
    if (!g_pPositionTable)
    {
        *position = 0;
        return SE_Fail;
    }
    return g_pPositionTable->GetSourcePlayPosition(playingId, *position, extrapolate);
}
} // namespace SE::SoundEngine
