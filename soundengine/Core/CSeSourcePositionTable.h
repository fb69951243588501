#pragma once

#include "Core/SeTypes.h"

namespace SE
{
// Seam: the source play positions per playing id; start-up only creates and ends it.
class CSeSourcePositionTable
{
public:
    static constexpr SeUInt32 InitialCapacity = 8;

    SERESULT Init(SeUInt32 /*initialCapacity*/) { return SE_Success; }
    void Term() {}
};

extern CSeSourcePositionTable* g_pPositionTable;
} // namespace SE
