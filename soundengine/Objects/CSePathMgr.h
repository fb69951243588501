#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Seam: the running 3D position paths; start-up creates it, the audio thread steps it each frame.
class CSePathMgr
{
public:
    SERESULT Init(SeUInt32 /*maxPaths*/) { return SE_Success; }
    void Term() {}
    void ProcessPaths(SeUInt32 /*frame*/) {}
};

extern CSePathMgr* g_pPathMgr;
} // namespace SE
