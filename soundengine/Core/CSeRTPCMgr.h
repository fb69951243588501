#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Seam: the game parameters and switches; start-up only creates and ends it.
class CSeRTPCMgr
{
public:
    SERESULT Init() { return SE_Success; }
    void Term() {}
};
} // namespace SE

// Exported.
extern SE::CSeRTPCMgr* g_pRTPCMgr;
