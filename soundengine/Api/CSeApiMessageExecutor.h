#pragma once

#include "Api/SeApiMessage.h"

namespace SE
{
// Runs the queued interface messages on the audio thread, under the engine's global lock: each
// message type goes to the handler of the subsystem that owns it. The end-of-frame message is the
// event manager's own and never reaches here; unknown types are skipped.
class CSeApiMessageExecutor
{
public:
    static void Execute(const SeApiMessage& message);

    // Releases the references an unexecuted message holds (messages left in the ring at shut-down).
    static void ReleaseUnexecuted(const SeApiMessage& message);
};
} // namespace SE
