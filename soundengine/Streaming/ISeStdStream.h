#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE
{
// A stream for explicit reads and writes into the client's own buffer. Made by the streaming
// manager; Destroy hands it back (its device frees it once no transfer is in flight).
class ISeStdStream
{
public:
    virtual void Destroy() = 0;
    virtual void GetInfo(SeStreamInfo& info) = 0;
    virtual const SeFileDesc* GetFileDescriptor() = 0;
    // Null removes the name; SE_InsufficientMemory when it cannot be stored.
    virtual SERESULT SetStreamName(const SeWChar* name) = 0;
    virtual uint32_t GetBlockSize() = 0;

    // One request, split by the device into transfers of at most one granularity. With wait the
    // call returns when the request has ended: SE_Success when it completed, else SE_Fail. A read's
    // size must be a multiple of the block size and is cut at the end of the file.
    virtual SERESULT Read(
        void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize) = 0;
    virtual SERESULT Write(
        void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize) = 0;

    virtual uint64_t GetPosition(bool* endOfFile) = 0;
    // The position is rounded down to the block size; the real move is reported from the same origin.
    virtual SERESULT SetPosition(int64_t move, SeMoveMethod method, int64_t* realMove) = 0;
    // Waits for a transfer in flight to return.
    virtual void Cancel() = 0;
    // The client buffer and the size of the last request (cut at the end of the file).
    virtual void* GetData(uint32_t& outSize) = 0;
    virtual SeStmStatus GetStatus() = 0;

protected:
    virtual ~ISeStdStream() = default;
};
} // namespace SE
