#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE
{
// A stream that reads ahead on its own: once started, its device keeps buffers filled with the
// data after the client's position, wrapping at the loop end, and the client takes them in order
// and gives them back. Made by the streaming manager; Destroy hands it back.
class ISeAutoStream
{
public:
    virtual void Destroy() = 0;
    virtual void GetInfo(SeStreamInfo& info) = 0;
    virtual const SeFileDesc* GetFileDescriptor() = 0;
    virtual void GetHeuristics(SeAutoStmHeuristics& heuristics) = 0;
    // 31 for a priority outside 0..100. A new loop keeps the read-ahead data that still follows
    // the client's position through it.
    virtual SERESULT SetHeuristics(const SeAutoStmHeuristics& heuristics) = 0;
    // Buffers smaller than the size are dropped; 2 when the size cannot be served (the stream is
    // then in error).
    virtual SERESULT SetMinimalBufferSize(uint32_t minBufferSize) = 0;
    virtual SERESULT SetStreamName(const SeWChar* name) = 0;
    virtual uint32_t GetBlockSize() = 0;
    // Bytes ready for the client: 45 some, 46 none, 17 when no more will come; 2 in error.
    virtual SERESULT QueryBufferingStatus(uint32_t& outNumBytesAvailable) = 0;
    // The bytes the device keeps ahead of the client.
    virtual uint32_t GetNominalBuffering() = 0;
    virtual SERESULT Start() = 0;
    virtual SERESULT Stop() = 0;
    // Where the oldest buffer the client still holds starts, else its position.
    virtual uint64_t GetPosition(bool* endOfFile) = 0;
    virtual SERESULT SetPosition(int64_t move, SeMoveMethod method, int64_t* realMove) = 0;
    // The next buffer at the client's position: SE_DataReady, or SE_NoMoreData when it is the last of
    // the file; without one SE_NoDataReady (or SE_NoMoreData at the end). With wait the call sleeps
    // until a buffer comes or none can.
    virtual SERESULT GetBuffer(void*& outBuffer, uint32_t& outSize, bool wait) = 0;
    // Gives back the oldest buffer handed out; SE_Fail when none is.
    virtual SERESULT ReleaseBuffer() = 0;

protected:
    virtual ~ISeAutoStream() = default;
};
} // namespace SE
