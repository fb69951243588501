#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE::StreamMgr
{
// One I/O buffer of a device and the file data it holds.
struct SeIOView
{
    uint64_t uPosition; // file position of its data
    uint8_t* pBuffer;
    SeHookTransfer* pTransfer; // the transfer filling it; null when none
    uint32_t uDataSize; // valid bytes
    SeFileID fileID; // SE_INVALID_FILE_ID when the data is not reusable
    uint16_t uRefCount;
    SeIOView* pNextFree; // link of the free-view list
};
} // namespace SE::StreamMgr
