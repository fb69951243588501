#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Seam: the state groups and their listeners; start-up only creates and ends it.
class CSeStateGroupMgr
{
public:
    SERESULT Init() { return SE_Success; }
    void Term() {}
};

extern CSeStateGroupMgr* g_pStateGroupMgr;
} // namespace SE
