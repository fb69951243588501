#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Seam: the playing-id records and their callbacks; start-up only creates and ends it.
class CSePlayingIdMgr
{
public:
    SERESULT Init() { return SE_Success; }
    void Term() {}
};

extern CSePlayingIdMgr* g_pPlayingIdMgr;
} // namespace SE
