#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE::StreamMgr
{
// What a stream needs to open its file on the I/O thread before its first transfer.
struct SeDeferredOpen
{
    SeWChar* pszFileName; // copy in the manager's pool; null for a file id
    SeFileID fileID;
    SeFileOpenFlags* pFlags; // copy in the manager's pool; null when none were given
    SeOpenMode openMode;
};
} // namespace SE::StreamMgr
