#pragma once

#include "Streaming/CSeStmTask.h"
#include "Streaming/ISeAutoStream.h"

namespace SE::StreamMgr
{
// An automatic stream: the device reads ahead of the client's position into its I/O memory until
// the buffered data lasts its target buffering at the stream's throughput, wrapping from the loop
// end to the loop start. The client takes the buffers in file order and gives them back.
// Lock order: the stream's lock, then the device's.
class CSeAutoStmBase : public CSeStmTask, public ISeAutoStream
{
public:
    // 31 for a negative file size; 2 for a block size that does not divide the granularity, or
    // buffer settings the granularity cannot serve. A failure leaves the stream flagged for
    // destruction.
    SERESULT Init(SeFileID fileIdForCache, const SeAutoStmHeuristics& heuristics,
        const SeAutoStmBufSettings* bufferSettings, uint32_t granularity);

    void Destroy() override;
    void GetInfo(SeStreamInfo& info) override { FillInfo(info); }
    const SeFileDesc* GetFileDescriptor() override { return m_pFileDesc; }
    void GetHeuristics(SeAutoStmHeuristics& heuristics) override;
    SERESULT SetHeuristics(const SeAutoStmHeuristics& heuristics) override;
    SERESULT SetMinimalBufferSize(uint32_t minBufferSize) override;
    SERESULT SetStreamName(const SeWChar* name) override { return SetName(name); }
    uint32_t GetBlockSize() override { return m_uLLBlockSize; }
    SERESULT QueryBufferingStatus(uint32_t& outNumBytesAvailable) override;
    uint32_t GetNominalBuffering() override;
    SERESULT Start() override;
    SERESULT Stop() override;
    uint64_t GetPosition(bool* endOfFile) override;
    SERESULT SetPosition(int64_t move, SeMoveMethod method, int64_t* realMove) override;
    SERESULT GetBuffer(void*& outBuffer, uint32_t& outSize, bool wait) override;
    SERESULT ReleaseBuffer() override;

    void Kill() override;
    void SetFileOpen() override;
    // Milliseconds of data ahead of the client.
    float GetEffectiveDeadline() override;

    // For tests: bytes read ahead and not handed out, and the sizes in use.
    uint32_t GetBufferedSize() const { return m_uBufferedSize; }
    uint32_t GetBufferSize() const { return m_uBufferSize; }
    uint32_t GetMinBufferSize() const { return m_uMinBufferSize; }
    uint32_t GetEffectiveBlockSize() const { return m_uBlockSize; }

protected:
    CSeAutoStmBase(CSeDeviceBase* device, SeFileDesc* fileDesc);

    // Under the stream lock: where read-ahead goes on, after the transfers in flight, else after
    // the buffers, else at the client's position.
    virtual uint64_t GetVirtualFilePosition() const;
    // Under the stream lock: the transfers in flight no longer count; their records go back when
    // the I/O thread returns them.
    virtual void CancelCurrentTransfer() = 0;
    // Under the stream lock: cancels what does not continue the read-ahead from the position.
    virtual void CancelCurrentTransferIfNotAt(uint64_t position) = 0;
    // Under the stream lock: what the transfers in flight add to the buffered size.
    virtual uint32_t InFlightContribution() const = 0;
    virtual bool HasTransferInFlight() const = 0;
    // Whether another transfer may start now.
    virtual bool CanIssueTransfer() const { return true; }
    // Under the stream lock: read-ahead buffers smaller than the size go, with every one after.
    void DropBuffersBelow(uint32_t size);
    // Under the stream lock: a new loop end, with the buffered size counted again.
    void SetLoopEnd(uint32_t loopEnd);

    // Under the stream lock, for PrepareTransfer: a view for the next read-ahead data, its part of
    // the buffered size counted; null when nothing is due or no memory is free.
    SeBufferRecord* RequestBuffer(SeHookTransfer& transfer, bool& transferNeeded);
    // Under the stream lock: a completed transfer joins the buffers, or goes back when the stream
    // no longer wants it (its part of the buffered size still counted when counted is set).
    void KeepOrRelease(SeBufferRecord* record, bool keep, bool counted);
    // Under the stream lock: needs-a-transfer and end-of-file follow the stream's state.
    void UpdateSchedulingStatus();

    // The part of a buffer counted as buffered: up to the loop end when it straddles it.
    uint32_t Contribution(uint64_t position, uint32_t size) const;
    uint32_t Contribution(const SeBufferRecord* record) const;
    static uint64_t DataPosition(const SeBufferRecord* record);
    static uint32_t DataSize(const SeBufferRecord* record);
    static uint64_t DataEnd(const SeBufferRecord* record) { return DataPosition(record) + DataSize(record); }
    // A read-ahead position at or past the loop end goes on at the loop start.
    uint64_t Wrap(uint64_t position) const;

    bool IsRunning() const { return (m_uStmFlags & StmRunning) != 0; }
    bool IsInError() const { return (m_uStmFlags & StmError) != 0; }
    void SetError() { m_uStmFlags |= StmError; }
    // Under the stream lock: not running any more; the read-ahead data goes.
    void StopLocked();
    uint64_t FileSize() const { return static_cast<uint64_t>(m_pFileDesc->iFileSize); }

    static constexpr uint8_t StmRunning = 1;
    static constexpr uint8_t StmError = 2;

    uint64_t m_uClientPosition = 0;
    SeFileID m_uFileIdForCache = SE_INVALID_FILE_ID;
    float m_fThroughput = 1.0f;
    uint32_t m_uLoopStart = 0;
    uint32_t m_uLoopEnd = 0;
    uint32_t m_uRequestedLoopEnd = 0; // before the open file's size cut it
    uint32_t m_uBufferSize = 0;
    uint32_t m_uBufferedSize = 0;
    uint32_t m_uMinBufferSize = 0;
    uint32_t m_uBlockSize = 0;
    // Buffers in file order; the first m_uNumHandedOut are the client's.
    SeBufferRecord* m_pBuffersHead = nullptr;
    SeBufferRecord* m_pBuffersTail = nullptr;
    uint32_t m_uNumBuffers = 0;
    uint8_t m_uNumHandedOut = 0;
    uint8_t m_uMinNumBuffers = 1;
    uint8_t m_uStmFlags = 0;

private:
    // A loop ending at or before its start would re-read the start without ever counting it.
    void StoreLoop(uint32_t loopStart, uint32_t loopEnd);
    SERESULT SetBufferSizes(const SeAutoStmBufSettings* settings, uint32_t granularity);
    SeBufferRecord* FirstNotHandedOut() const;
    void RemoveBuffer(SeBufferRecord* record, SeBufferRecord* previous);
    // Under the stream lock: the record and its view go back to the device.
    void GiveBack(SeBufferRecord* record);
    // Under the stream lock: the next buffer at the client's position, if it is there.
    bool TakeNextBuffer(void*& outBuffer, uint32_t& outSize);
    void Flush();
    void ForceClientPosition(uint64_t position);
    void ResetLoop(float throughput, uint8_t minNumBuffers, uint32_t loopStart, uint32_t loopEnd);
    uint64_t PositionLocked() const;
};
} // namespace SE::StreamMgr
