#pragma once
// The base of every source whose media is read through an automatic stream: the stream opened and
// started, the header read from its first buffer (or from the prefetched head in memory), buffers
// taken in order and cut at the loop end or the data's end, the stream sent back to the loop start
// ahead of the decoder, seeks and virtual periods. Positions, loops and markers are kept as the
// memory base keeps them. Audio thread only.
#include "LowerEngine/Sources/CSeMemorySource.h"

namespace SE
{
class ISeAutoStream;

class CSeStreamedSource : public CSeMemorySource
{
public:
    using CSeMemorySource::CSeMemorySource;
    ~CSeStreamedSource() override { CloseStream(); }

    // SE_Success ready, SE_NotReadyYet while the stream has not buffered enough; SE_Fail without a
    // file or stream, SE_InvalidFile for a header the source cannot play.
    SERESULT Prepare() override;
    void Close() override;
    void SuspendForVirtual(SeUInt32 mode) override;
    SERESULT ResumeFromVirtual(SeUInt32 mode, bool useSeek) override;
    SERESULT EndLooping() override;
    SERESULT Seek() override;

    bool HasStream() const { return m_pStream != nullptr; }

protected:
    // From the first buffer (size: the bytes it holds): the format, the total, the loop's byte
    // range, the stream's heuristics and minimal buffer size. SE_InvalidFile for a header it cannot
    // play.
    virtual SERESULT ReadHeader(const SeUInt8* buffer, SeUInt32 size) = 0;
    // Bytes per millisecond the source consumes.
    virtual SeReal32 Throughput() const = 0;
    // The frame the stream can reach at or before frame, and its byte offset in the file.
    virtual SERESULT FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const = 0;
    // After the header, and after each seek and resume: what the codec reads before its data
    // (the Vorbis setup); SE_Success ready, SE_NotReadyYet more data needed.
    virtual SERESULT ReadPreamble() { return SE_Success; }
    SERESULT HandleLoopEnd(bool atEnd) override;

    // Stream heuristics and minimal buffer size for a header just read.
    SERESULT ConfigureStream(SeUInt32 minBufferSize);
    // The loop's bytes: the data's when the instance plays once (or the media has no loop).
    void SetLoopBytes(SeUInt32 startByte, SeUInt32 endByte)
    {
        m_loopStartByte = startByte;
        m_loopEndByte = endByte;
    }
    // The next stream buffer, cut at the pass's limit: SE_DataReady (bytes left may still be 0 when
    // a skip took all of it), SE_NoDataReady none yet, SE_Fail for an empty buffer or a stream that
    // fails.
    SERESULT FetchNextStreamBuffer();
    // Gives back the buffer held (the prefetched head only drops its flag).
    void ReleaseStreamBuffer();
    // Moves the data pointer on; the buffer is given back once empty.
    void Advance(SeUInt32 bytes);
    // SE_DataReady when the stream holds its nominal buffering (or the file's end), SE_NoDataReady
    // when not.
    SERESULT CheckStreamBuffering();
    // While waiting for prebuffering: SE_DataReady once the stream is buffered (the wait ends), or
    // the status.
    SERESULT WaitForPrebuffering();
    // The loop pass the reader has begun ahead of the decoder: the pass the bytes left belong to
    // ends at the loop end.
    bool LoopPassPending() const { return m_loopsRead > 0; }
    bool EndReached() const { return m_endReached; }
    // The bytes held are the last of the pass the decoder is in.
    bool RegionEnds() const { return m_endReached || LoopPassPending(); }
    // Skips bytes of the data held; what lies past it is skipped from the next buffers.
    void SkipBytes(SeUInt32 bytes);

    const SeUInt8* m_pNextData = nullptr;
    SeUInt32 m_bytesLeft = 0;
    bool m_waitPrebuffer = false;

private:
    SERESULT OpenStream();
    void CloseStream();
    // The instance's head of the file as the first buffer; the stream goes on after it.
    SERESULT UsePrefetchedData();
    SERESULT ReadFirstBuffer();
    SERESULT CheckPrebuffering();
    void ConsumeStreamBuffer(const SeUInt8* buffer, SeUInt32 size);
    SERESULT SetStreamPosition(SeUInt32 byteOffset);
    SERESULT SeekStreamToFrame(SeUInt32 frame, SeUInt32& reached);
    SERESULT SeekToPendingPosition();
    void UpdateLoopHeuristics();
    void SetLoopHeuristics(bool looping);
    // The reader's pass is the last one: the remaining count less the passes read ahead is 1.
    bool ReaderOnLastPass() const { return m_remainingLoops != 0 && m_remainingLoops - m_loopsRead == 1; }

    ISeAutoStream* m_pStream = nullptr;
    SeUInt64 m_filePosition = 0; // just past the current buffer
    SeUInt32 m_bytesToSkip = 0; // at the start of the next buffer
    SeUInt32 m_loopStartByte = 0;
    SeUInt32 m_loopEndByte = 0; // exclusive
    SeUInt16 m_loopsRead = 0;
    bool m_holdingBuffer = false;
    bool m_endReached = false;
    bool m_prefetchHeld = false;
    bool m_headerParsed = false;
    bool m_headerRead = false; // the header is known, the codec's preamble may still be read
    bool m_usedPrefetch = false;
    bool m_streamFailed = false; // the stream could not go back to the loop start
};
} // namespace SE
