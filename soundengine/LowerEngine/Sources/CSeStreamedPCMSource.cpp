#include "LowerEngine/Sources/CSeStreamedPCMSource.h"

#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

#include <algorithm>
#include <cstring>

namespace SE
{
SERESULT CSeStreamedPCMSource::ReadHeader(const SeUInt8* buffer, SeUInt32 size)
{
    SeSourceHeader header;
    const SERESULT read = ReadSourceHeader(buffer, size, SE_FORMAT_TAG_PCM, &m_markers, header);
    if (read != SE_Success)
        return read == SE_InsufficientMemory ? read : SE_InvalidFile;
    SeAudioFormat format;
    format.Set(header.format.sampleRate, header.format.channelMask, header.format.bitsPerSample,
        header.format.blockAlign, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    UseFormat(format);
    m_blockAlign = format.BlockAlign();
    m_dataSize = header.dataSize;
    m_dataOffset = header.dataOffset;
    m_totalFrames = m_dataSize / m_blockAlign;
    if (m_totalFrames == 0)
        return SE_InvalidFile;
    const SeUInt64 dataEnd = static_cast<SeUInt64>(m_dataOffset) + m_totalFrames * static_cast<SeUInt64>(m_blockAlign);
    if (header.loopEnd != 0 && m_owner.LoopCount() != 1)
    {
        const SeUInt64 startByte = m_dataOffset + static_cast<SeUInt64>(m_blockAlign) * header.loopStart;
        const SeUInt64 endByte = m_dataOffset + static_cast<SeUInt64>(m_blockAlign) * (header.loopEnd + 1ull);
        if (header.loopEnd < header.loopStart || endByte > dataEnd)
            return SE_InvalidFile;
        m_loopStart = header.loopStart;
        m_loopEnd = header.loopEnd;
        SetLoopBytes(static_cast<SeUInt32>(startByte), static_cast<SeUInt32>(endByte));
    }
    else
    {
        m_loopStart = 0;
        m_loopEnd = m_totalFrames - 1;
        SetLoopBytes(m_dataOffset, static_cast<SeUInt32>(dataEnd));
    }
    return ConfigureStream(m_blockAlign);
}

SeReal32 CSeStreamedPCMSource::Throughput() const
{
    return static_cast<SeReal32>(m_blockAlign * static_cast<SeReal64>(m_sampleRate) * 0.001);
}

SERESULT CSeStreamedPCMSource::FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const
{
    reached = frame;
    byteOffset = m_dataOffset + frame * m_blockAlign;
    return SE_Success;
}

bool CSeStreamedPCMSource::CompletePartialFrame()
{
    const SeUInt32 bytes = std::min(m_blockAlign - m_partialBytes, m_bytesLeft);
    std::memcpy(m_partial + m_partialBytes, m_pNextData, bytes);
    m_partialBytes += bytes;
    Advance(bytes);
    return m_partialBytes == m_blockAlign;
}

void CSeStreamedPCMSource::FillBuffer(SeVoiceRenderState& state)
{
    state.buffer.validFrames = 0;
    state.status = WaitForPrebuffering();
    if (state.status != SE_DataReady)
        return;
    for (;;)
    {
        if (m_bytesLeft == 0)
        {
            if (EndReached())
            {
                state.status = SE_Fail;
                return;
            }
            state.status = FetchNextStreamBuffer();
            if (state.status != SE_DataReady)
                return;
            continue;
        }
        if (m_partialBytes > 0)
        {
            // A frame split between buffers goes out alone, from its copy.
            if (!CompletePartialFrame())
                continue;
            m_partialBytes = 0;
            ProduceBuffer(m_partial, 1, m_channelMask, state);
            return;
        }
        const SeUInt32 available = m_bytesLeft / m_blockAlign;
        if (available == 0)
        {
            CompletePartialFrame();
            continue;
        }
        const SeUInt32 frames = std::min<SeUInt32>(state.buffer.maxFrames, available);
        m_handedOut = frames * m_blockAlign;
        const SeUInt32 rest = m_bytesLeft - m_handedOut;
        if (frames == available && rest > 0)
        {
            std::memcpy(m_partial, m_pNextData + m_handedOut, rest);
            m_partialBytes = rest;
            m_handedOut += rest;
        }
        ProduceBuffer(const_cast<SeUInt8*>(m_pNextData), frames, m_channelMask, state);
        return;
    }
}

void CSeStreamedPCMSource::ReturnBuffer()
{
    if (m_handedOut > 0 && m_handedOut <= m_bytesLeft)
        Advance(m_handedOut);
    m_handedOut = 0;
}

void CSeStreamedPCMSource::SuspendForVirtual(SeUInt32 mode)
{
    if (mode != SeVirtualResume_Resume)
    {
        m_partialBytes = 0;
        m_handedOut = 0;
    }
    CSeStreamedSource::SuspendForVirtual(mode);
}

void CSeStreamedPCMSource::Close()
{
    m_partialBytes = 0;
    m_handedOut = 0;
    CSeStreamedSource::Close();
}

SERESULT CSeStreamedPCMSource::Seek()
{
    m_partialBytes = 0;
    m_handedOut = 0;
    return CSeStreamedSource::Seek();
}
} // namespace SE
