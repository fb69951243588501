#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// A node an action on all nodes leaves alone.
struct SeExceptionEntry
{
    SeUniqueID id;
    SeUInt8 isBus;
};

// The exception list of an action, as the event manager reads it.
struct SeExceptionList
{
    const SeExceptionEntry* entries = nullptr;
    SeUInt32 count = 0;

    bool Contains(SeUniqueID id, bool isBus) const
    {
        for (SeUInt32 i = 0; i < count; ++i)
            if (entries[i].id == id && (entries[i].isBus != 0) == isBus)
                return true;
        return false;
    }
};
} // namespace SE
