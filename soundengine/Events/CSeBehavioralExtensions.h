#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Per-frame callback of an extension: called with false once per rendered frame and with true
// once at shut-down.
using SeBehavioralExtension = void (*)(bool lastCall);

// The extensions' callbacks, called last added first. No lock: callers hold the global lock, or
// run at start-up and shut-down while no audio thread runs.
class CSeBehavioralExtensions
{
public:
    // SE_InsufficientMemory when the array cannot grow. Duplicates are kept.
    static SERESULT Add(SeBehavioralExtension extension);
    // Removes the first equal entry; SE_Fail when there is none.
    static SERESULT Remove(SeBehavioralExtension extension);
    static void CallAll(bool lastCall);
    // Calls every extension with true, last added first, and frees the array.
    static void Term();

    static SeUInt32 Count() { return s_count; }

private:
    static SeBehavioralExtension* s_items;
    static SeUInt32 s_count;
    static SeUInt32 s_capacity;
};
} // namespace SE
