#include "LowerEngine/Sources/CSeStreamedSource.h"

#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "Streaming/ISeAutoStream.h"
#include "Streaming/ISeStreamMgr.h"

namespace SE
{
namespace
{
constexpr SeUInt32 OpeningMinBufferSize = 2048;

SePriority StreamPriority(SeReal32 priority)
{
    if (!(priority > 0.0f))
        return SE_MIN_PRIORITY;
    return priority >= SE_MAX_PRIORITY ? SE_MAX_PRIORITY : static_cast<SePriority>(priority);
}
} // namespace

SERESULT CSeStreamedSource::Prepare()
{
    if (m_headerParsed)
        return CheckPrebuffering();
    if (!m_pStream)
    {
        const SERESULT opened = OpenStream();
        if (opened != SE_Success)
            return opened;
        const SERESULT head = UsePrefetchedData();
        if (head != SE_Success)
            return head;
        if (m_pStream->Start() != SE_Success)
            return SE_Fail;
    }
    if (!m_headerRead)
    {
        const SERESULT first = ReadFirstBuffer();
        if (first != SE_Success)
            return first;
    }
    const SERESULT preamble = ReadPreamble();
    if (preamble != SE_Success)
        return preamble;
    if (m_owner.SeekRequest().pending)
    {
        const SERESULT sought = Seek();
        if (sought != SE_Success)
            return sought;
    }
    m_headerParsed = true;
    // A head in memory plays at once.
    return m_usedPrefetch ? SE_Success : CheckPrebuffering();
}

SERESULT CSeStreamedSource::OpenStream()
{
    const SeStreamFile file = m_owner.StreamFile();
    ISeStreamMgr* manager = ISeStreamMgr::Get();
    if ((!file.fileName && file.fileId == SE_INVALID_FILE_ID) || !manager)
        return SE_Fail;
    SeFileOpenFlags flags{file.externalCompany ? SE_COMPANY_ID_EXTERNAL : SE_COMPANY_ID_ENGINE, file.codecId, 0,
        nullptr, file.languageSpecific, static_cast<uint8_t>(file.streamFlag ? 1 : 0), false, 0};
    const SeAutoStmHeuristics heuristics{1.0f, 0, 0, 0, StreamPriority(m_owner.Priority())};
    SeAutoStmBufSettings buffers{0, OpeningMinBufferSize, 0};
    ISeAutoStream* stream = nullptr;
    const SERESULT created = file.fileName
        ? manager->CreateAutoByName(file.fileName, &flags, heuristics, &buffers, stream, false)
        : manager->CreateAutoById(file.fileId, &flags, heuristics, &buffers, stream, false);
    if (created != SE_Success || !stream)
        return SE_Fail;
    m_pStream = stream;
    return SE_Success;
}

void CSeStreamedSource::CloseStream()
{
    if (m_pStream)
        m_pStream->Destroy();
    m_pStream = nullptr;
    m_holdingBuffer = false;
    m_prefetchHeld = false;
    m_pNextData = nullptr;
    m_bytesLeft = 0;
}

void CSeStreamedSource::Close()
{
    CloseStream();
    CSeMemorySource::Close();
}

SERESULT CSeStreamedSource::UsePrefetchedData()
{
    const SeStreamFile file = m_owner.StreamFile();
    if (!file.prefetched || m_owner.SeekRequest().pending)
        return SE_Success;
    const SeUInt8* head = nullptr;
    SeUInt32 size = 0;
    m_owner.GetMedia(head, size);
    if (!head || size == 0)
        return SE_Success;
    m_prefetchHeld = true;
    const SERESULT header = ReadHeader(head, size);
    if (header != SE_Success)
        return header;
    m_headerRead = true;
    m_usedPrefetch = true;
    m_position = 0;
    m_remainingLoops = m_owner.LoopCount();
    m_filePosition = 0;
    ConsumeStreamBuffer(head, size);
    // The stream reads on from where the head ends.
    if (m_loopsRead == 0 && SetStreamPosition(size) != SE_Success)
        return SE_Fail;
    SkipBytes(m_dataOffset);
    return SE_Success;
}

SERESULT CSeStreamedSource::ReadFirstBuffer()
{
    m_waitPrebuffer = m_owner.WaitsForPrebuffering();
    void* buffer = nullptr;
    SeUInt32 size = 0;
    const SERESULT got = m_pStream->GetBuffer(buffer, size, false);
    if (got == SE_NoDataReady)
        return SE_NotReadyYet;
    if (got != SE_DataReady && got != SE_NoMoreData)
        return SE_Fail;
    m_holdingBuffer = true;
    m_filePosition = m_pStream->GetPosition(nullptr);
    const SeUInt8* data = static_cast<const SeUInt8*>(buffer);
    const SERESULT header = ReadHeader(data, size);
    if (header != SE_Success)
        return header;
    m_headerRead = true;
    m_position = 0;
    m_remainingLoops = m_owner.LoopCount();
    ConsumeStreamBuffer(data, size);
    SkipBytes(m_dataOffset);
    return SE_Success;
}

SERESULT CSeStreamedSource::ConfigureStream(SeUInt32 minBufferSize)
{
    SetLoopHeuristics(!ReaderOnLastPass());
    return m_pStream->SetMinimalBufferSize(minBufferSize);
}

void CSeStreamedSource::SetLoopHeuristics(bool looping)
{
    SeAutoStmHeuristics heuristics{};
    m_pStream->GetHeuristics(heuristics);
    heuristics.fThroughput = Throughput();
    heuristics.uLoopStart = looping ? m_loopStartByte : 0;
    heuristics.uLoopEnd = looping ? m_loopEndByte : 0;
    heuristics.priority = StreamPriority(m_owner.Priority());
    m_pStream->SetHeuristics(heuristics);
}

void CSeStreamedSource::ConsumeStreamBuffer(const SeUInt8* buffer, SeUInt32 size)
{
    m_filePosition += size;
    if (m_bytesToSkip >= size)
    {
        // The skip outlasts this buffer: it is all skipped and the rest carried to the next one.
        m_bytesToSkip -= size;
        m_pNextData = buffer + size;
        m_bytesLeft = 0;
    }
    else
    {
        m_pNextData = buffer + m_bytesToSkip;
        m_bytesLeft = size - m_bytesToSkip;
        m_bytesToSkip = 0;
    }
    const SeUInt64 limit = ReaderOnLastPass() ? static_cast<SeUInt64>(m_dataOffset) + m_dataSize : m_loopEndByte;
    if (m_filePosition < limit)
        return;
    const SeUInt64 over = m_filePosition - limit;
    m_bytesLeft = over >= m_bytesLeft ? 0 : m_bytesLeft - static_cast<SeUInt32>(over);
    m_bytesToSkip = 0;
    if (ReaderOnLastPass())
    {
        m_endReached = true;
        return;
    }
    // The reader starts the next pass ahead of the decoder.
    if (SetStreamPosition(m_loopStartByte) != SE_Success)
    {
        m_streamFailed = true;
        return;
    }
    ++m_loopsRead;
    if (ReaderOnLastPass())
        SetLoopHeuristics(false);
}

void CSeStreamedSource::SkipBytes(SeUInt32 bytes)
{
    if (bytes >= m_bytesLeft)
    {
        m_bytesToSkip += bytes - m_bytesLeft;
        m_pNextData += m_bytesLeft;
        m_bytesLeft = 0;
        return;
    }
    m_pNextData += bytes;
    m_bytesLeft -= bytes;
}

SERESULT CSeStreamedSource::SetStreamPosition(SeUInt32 byteOffset)
{
    int64_t reached = 0;
    if (m_pStream->SetPosition(byteOffset, SE_MoveBegin, &reached) != SE_Success || reached < 0 || reached > byteOffset)
        return SE_Fail;
    m_filePosition = static_cast<SeUInt64>(reached);
    m_bytesToSkip = byteOffset - static_cast<SeUInt32>(reached);
    return SE_Success;
}

SERESULT CSeStreamedSource::FetchNextStreamBuffer()
{
    ReleaseStreamBuffer();
    if (m_streamFailed)
        return SE_Fail;
    SeAutoStmHeuristics heuristics{};
    m_pStream->GetHeuristics(heuristics);
    const SePriority priority = StreamPriority(m_owner.Priority());
    if (heuristics.priority != priority)
    {
        heuristics.priority = priority;
        m_pStream->SetHeuristics(heuristics);
    }
    void* buffer = nullptr;
    SeUInt32 size = 0;
    const SERESULT got = m_pStream->GetBuffer(buffer, size, false);
    if ((got != SE_DataReady && got != SE_NoMoreData) || !buffer)
        return got == SE_NoMoreData ? SE_Fail : got;
    m_holdingBuffer = true;
    if (size == 0)
        return SE_Fail;
    ConsumeStreamBuffer(static_cast<const SeUInt8*>(buffer), size);
    return m_streamFailed ? SE_Fail : SE_DataReady;
}

void CSeStreamedSource::ReleaseStreamBuffer()
{
    if (m_prefetchHeld)
        m_prefetchHeld = false;
    else if (m_holdingBuffer && m_pStream)
        m_pStream->ReleaseBuffer();
    m_holdingBuffer = false;
    m_pNextData = nullptr;
    m_bytesLeft = 0;
}

void CSeStreamedSource::Advance(SeUInt32 bytes)
{
    m_pNextData += bytes;
    m_bytesLeft -= bytes;
    if (m_bytesLeft == 0)
        ReleaseStreamBuffer();
}

SERESULT CSeStreamedSource::CheckStreamBuffering()
{
    SeUInt32 buffered = 0;
    const SERESULT status = m_pStream->QueryBufferingStatus(buffered);
    if (status == SE_NoMoreData)
        return SE_DataReady;
    if (status != SE_DataReady && status != SE_NoDataReady)
        return status;
    return static_cast<SeUInt64>(buffered) + m_bytesLeft < m_pStream->GetNominalBuffering() ? SE_NoDataReady
                                                                                            : SE_DataReady;
}

SERESULT CSeStreamedSource::WaitForPrebuffering()
{
    if (!m_waitPrebuffer)
        return SE_DataReady;
    const SERESULT status = CheckStreamBuffering();
    if (status == SE_DataReady)
        m_waitPrebuffer = false;
    return status;
}

SERESULT CSeStreamedSource::CheckPrebuffering()
{
    if (!m_waitPrebuffer)
        return SE_Success;
    const SERESULT status = CheckStreamBuffering();
    if (status == SE_NoDataReady)
        return SE_NotReadyYet;
    return status == SE_DataReady ? SE_Success : status;
}

SERESULT CSeStreamedSource::SeekStreamToFrame(SeUInt32 frame, SeUInt32& reached)
{
    SeUInt32 byteOffset = 0;
    if (frame >= m_totalFrames || FrameToByteOffset(frame, reached, byteOffset) != SE_Success)
        return SE_Fail;
    m_loopsRead = 0;
    ReleaseStreamBuffer();
    m_streamFailed = false;
    if (SetStreamPosition(byteOffset) != SE_Success)
        return SE_Fail;
    UpdateLoopHeuristics();
    return SE_Success;
}

void CSeStreamedSource::UpdateLoopHeuristics()
{
    SetLoopHeuristics(!ReaderOnLastPass());
    m_endReached = false;
    m_waitPrebuffer = m_owner.WaitsForPrebuffering();
}

SERESULT CSeStreamedSource::SeekToPendingPosition()
{
    const SeUInt64 frame = ComputeSeekPosition();
    SeSeekRequest& request = m_owner.SeekRequest();
    request.pending = false;
    request.dropFrames = 0;
    SeUInt32 reached = 0;
    if (frame >= m_totalFrames || SeekStreamToFrame(static_cast<SeUInt32>(frame), reached) != SE_Success)
        return SE_Fail;
    m_position = reached;
    request.dropFrames = static_cast<SeUInt32>(frame) - reached;
    return SE_Success;
}

SERESULT CSeStreamedSource::Seek()
{
    if (!m_pStream || !m_headerRead || !m_owner.SeekRequest().pending)
        return SE_Success;
    const SERESULT result = SeekToPendingPosition();
    ReleaseStreamBuffer();
    return result;
}

SERESULT CSeStreamedSource::EndLooping()
{
    m_remainingLoops = static_cast<SeUInt16>(m_loopsRead + 1);
    if (m_pStream && m_headerRead)
        SetLoopHeuristics(false);
    return SE_Success;
}

SERESULT CSeStreamedSource::HandleLoopEnd(bool atEnd)
{
    if (!atEnd && m_loopsRead > 0)
        --m_loopsRead;
    return CSeMemorySource::HandleLoopEnd(atEnd);
}

void CSeStreamedSource::SuspendForVirtual(SeUInt32 mode)
{
    if (!m_pStream)
        return;
    m_pStream->Stop();
    if (mode != SeVirtualResume_Resume)
        ReleaseStreamBuffer();
}

SERESULT CSeStreamedSource::ResumeFromVirtual(SeUInt32 mode, bool useSeek)
{
    if (!m_pStream || !m_headerRead)
        return SE_Success;
    SERESULT result = SE_Success;
    SeUInt32 reached = 0;
    if (mode == SeVirtualResume_FromElapsedTime && useSeek)
        result = SeekToPendingPosition();
    else if (mode == SeVirtualResume_FromElapsedTime)
    {
        if (SeekStreamToFrame(m_position, reached) != SE_Success)
            result = SeekStreamToFrame(0, reached);
        m_position = reached;
    }
    else if (mode == SeVirtualResume_FromBeginning)
    {
        m_position = 0;
        m_remainingLoops = m_owner.LoopCount();
        result = SeekStreamToFrame(0, reached);
    }
    else
        m_waitPrebuffer = m_owner.WaitsForPrebuffering();
    if (result != SE_Success)
        return result;
    return m_pStream->Start();
}
} // namespace SE
