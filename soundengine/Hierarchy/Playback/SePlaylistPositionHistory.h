#pragma once
// The playlist positions the containers above a sound chose, one per level from the top, and which
// of those levels play continuously.
#include "Base/SeTypes.h"

namespace SE
{
struct SePlaylistPositionHistory
{
    static constexpr SeUInt32 MaxLevels = 32;

    SeUInt32 depth = 0;
    SeUInt16 positions[MaxLevels] = {};
    SeUInt32 continuousMask = 0;

    bool IsContinuous(SeUInt32 level) const { return level < MaxLevels && (continuousMask & (1u << level)) != 0; }

    // The chosen position of the next level down. Deeper than the record holds, only the depth
    // counts on.
    void Push(SeUInt16 position, bool continuous)
    {
        if (depth < MaxLevels)
        {
            positions[depth] = position;
            const SeUInt32 bit = 1u << depth;
            continuousMask = continuous ? continuousMask | bit : continuousMask & ~bit;
        }
        ++depth;
    }

    // The innermost continuous level chose again.
    void Replace(SeUInt16 position)
    {
        if (depth != 0 && depth <= MaxLevels)
            positions[depth - 1] = position;
    }

    // Back up to the innermost continuous level.
    void LowerToContinuous()
    {
        while (depth != 0 && !IsContinuous(depth - 1))
            --depth;
    }

    // The innermost continuous level is done: back up to the one above it.
    void PopContinuous()
    {
        if (depth != 0)
            --depth;
        LowerToContinuous();
    }
};
} // namespace SE
