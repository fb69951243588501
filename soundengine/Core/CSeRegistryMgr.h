#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Seam: the registered game objects; start-up only creates and ends it.
class CSeRegistryMgr
{
public:
    SERESULT Init() { return SE_Success; }
    void Term() {}
};
} // namespace SE

// Exported.
extern SE::CSeRegistryMgr* g_pRegistryMgr;
