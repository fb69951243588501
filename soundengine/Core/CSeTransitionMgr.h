#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Seam: the running value transitions; start-up creates it, the audio thread steps it each frame.
class CSeTransitionMgr
{
public:
    SERESULT Init(SeUInt32 /*maxTransitions*/) { return SE_Success; }
    void Term() {}
    void ProcessTransitions(SeUInt32 /*frame*/) {}
};

extern CSeTransitionMgr* g_pTransitionMgr;
} // namespace SE
