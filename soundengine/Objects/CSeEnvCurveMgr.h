#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Seam: the obstruction and occlusion curves; start-up only creates and ends it.
class CSeEnvCurveMgr
{
public:
    SERESULT Init() { return SE_Success; }
    void Term() {}
};

extern CSeEnvCurveMgr* g_pEnvCurveMgr;
} // namespace SE
