#include "LowerEngine/Sources/CSeStreamedVorbisSource.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
SeUInt8* Allocate(SeUInt32 bytes)
{
    return static_cast<SeUInt8*>(MemoryMgr::Malloc(g_LEngineDefaultPoolId, bytes > 0 ? bytes : 1));
}

void Free(SeUInt8*& block)
{
    if (block)
        MemoryMgr::Free(g_LEngineDefaultPoolId, block);
    block = nullptr;
}
} // namespace

CSeStreamedVorbisSource::~CSeStreamedVorbisSource()
{
    FreeBuffers();
    SeVorbisSetupCache::Release(m_pSetup);
}

void CSeStreamedVorbisSource::FreeBuffers()
{
    m_decoder.Term();
    m_decoderReady = false;
    ReturnBuffer();
    Free(m_pSeekTable);
    Free(m_pSetupPacket);
    Free(m_pStitch);
    m_stitchBytes = 0;
}

SERESULT CSeStreamedVorbisSource::ReadHeader(const SeUInt8* buffer, SeUInt32 size)
{
    SeSourceHeader header;
    const SERESULT read = ReadSourceHeader(buffer, size, SE_FORMAT_TAG_VORBIS, &m_markers, header);
    if (read != SE_Success)
        return read == SE_InsufficientMemory ? read : SE_InvalidFile;
    m_info = ReadVorbisMediaInfo(header.formatChunk);
    UseFormat(DecodedFormat(header.format));
    m_channels = header.format.channels;
    m_totalFrames = m_info.totalFrames;
    m_dataSize = header.dataSize;
    m_dataOffset = header.dataOffset;
    m_loopStart = header.loopStart;
    m_loopEnd = header.loopEnd;
    if (CheckVorbisLayoutOf(m_info, nullptr, 0, m_dataSize) != SE_Success
        || static_cast<SeUInt64>(m_dataOffset) + m_dataSize > 0xFFFFFFFFu)
        return SE_InvalidFile;
    if (m_loopEnd == 0 || OnLastPass())
        m_loopEnd = m_totalFrames - 1;
    if (m_totalFrames == 0 || m_loopStart > m_loopEnd || m_loopEnd >= m_totalFrames)
        return SE_Fail;
    if (OnLastPass())
        SetLoopBytes(m_dataOffset + m_info.firstPacket, m_dataOffset + m_dataSize);
    else
        SetLoopBytes(m_dataOffset + m_info.seekTableSize + m_info.loopStartPacket,
            m_dataOffset + m_info.seekTableSize + m_info.loopEndPacket);
    if (m_info.seekTableSize > 0)
    {
        m_pSeekTable = Allocate(m_info.seekTableSize);
        if (!m_pSeekTable)
            return SE_InsufficientMemory;
    }
    return ConfigureStream(2u * m_info.maxPacketSize);
}

SERESULT CSeStreamedVorbisSource::ReadPreamble()
{
    while (!m_decoderReady)
    {
        if (m_bytesLeft == 0)
        {
            if (EndReached())
                return SE_InvalidFile;
            const SERESULT fetched = FetchNextStreamBuffer();
            if (fetched == SE_NoDataReady)
                return SE_NotReadyYet;
            if (fetched != SE_DataReady)
                return SE_Fail;
            continue;
        }
        if (m_seekTableRead < m_info.seekTableSize)
        {
            const SeUInt32 bytes = std::min(m_bytesLeft, m_info.seekTableSize - m_seekTableRead);
            std::memcpy(m_pSeekTable + m_seekTableRead, m_pNextData, bytes);
            m_seekTableRead += bytes;
            Advance(bytes);
            continue;
        }
        const SERESULT setup = ReadSetupPacket();
        if (setup != SE_NotReadyYet)
            return setup;
    }
    return SE_Success;
}

SERESULT CSeStreamedVorbisSource::ReadSetupPacket()
{
    if (m_setupSizeRead < 2)
    {
        m_setupSizeBytes[m_setupSizeRead++] = *m_pNextData;
        Advance(1);
        if (m_setupSizeRead < 2)
            return SE_NotReadyYet;
        const SeUInt32 size = static_cast<SeUInt32>(m_setupSizeBytes[0] | m_setupSizeBytes[1] << 8);
        if (CheckVorbisLayoutOf(m_info, m_pSeekTable, size, m_dataSize) != SE_Success)
            return SE_InvalidFile;
        m_pSetupPacket = Allocate(size);
        if (!m_pSetupPacket)
            return SE_InsufficientMemory;
        return SE_NotReadyYet;
    }
    const SeUInt32 size = static_cast<SeUInt32>(m_setupSizeBytes[0] | m_setupSizeBytes[1] << 8);
    const SeUInt32 bytes = std::min(m_bytesLeft, size - m_setupPacketRead);
    std::memcpy(m_pSetupPacket + m_setupPacketRead, m_pNextData, bytes);
    m_setupPacketRead += bytes;
    Advance(bytes);
    if (m_setupPacketRead < size)
        return SE_NotReadyYet;
    if (!m_pSetup)
    {
        const SeVorbisSetupKey key{
            m_info.setupId, m_channels, m_info.shortLog2, m_info.longLog2, m_info.setupMemorySize};
        m_pSetup = SeVorbisSetupCache::GetOrCreate(key, m_pSetupPacket, size);
    }
    Free(m_pSetupPacket);
    if (!m_pSetup || m_decoder.Init(m_pSetup, m_channels) != 0)
        return SE_Fail;
    m_decoderReady = true;
    // Anything between the setup and the first packet is not read.
    SkipBytes(m_info.firstPacket - (m_info.seekTableSize + 2 + size));
    m_decoder.Reset(0, PassEndTrim());
    return SE_Success;
}

SERESULT CSeStreamedVorbisSource::FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const
{
    if (!m_decoderReady)
        return SE_Fail;
    SeUInt32 offset = m_info.firstPacket;
    // Media too short for a seek table start from the first packet, the decoder dropping the
    // frames before the target.
    if (VorbisSeekTableLookup(m_pSeekTable, m_info.seekTableSize, m_info.firstPacket, frame, reached, offset)
        != SE_Success)
    {
        reached = 0;
        offset = m_info.firstPacket;
    }
    byteOffset = m_dataOffset + offset;
    return SE_Success;
}

SERESULT CSeStreamedVorbisSource::RestartDecoder(SeUInt32 dropFrames)
{
    Free(m_pStitch);
    m_stitchBytes = 0;
    if (dropFrames > 0xFFFF)
        return SE_Fail;
    m_position += dropFrames;
    m_decoder.Reset(static_cast<SeUInt16>(dropFrames), PassEndTrim());
    return SE_Success;
}

SERESULT CSeStreamedVorbisSource::Seek()
{
    SeSeekRequest& request = m_owner.SeekRequest();
    if (!m_decoderReady || !request.pending)
        return m_decoderReady ? SE_Success : SE_Fail;
    const SERESULT sought = CSeStreamedSource::Seek();
    const SeUInt32 drop = request.dropFrames;
    request.dropFrames = 0;
    return sought == SE_Success ? RestartDecoder(drop) : sought;
}

void CSeStreamedVorbisSource::SuspendForVirtual(SeUInt32 mode)
{
    CSeStreamedSource::SuspendForVirtual(mode);
    if (mode != SeVirtualResume_Resume)
    {
        Free(m_pStitch);
        m_stitchBytes = 0;
    }
}

SERESULT CSeStreamedVorbisSource::ResumeFromVirtual(SeUInt32 mode, bool useSeek)
{
    if (!m_decoderReady || mode == SeVirtualResume_Resume)
        return CSeStreamedSource::ResumeFromVirtual(mode, useSeek);
    const SeUInt32 elapsed = m_position;
    const SERESULT resumed = CSeStreamedSource::ResumeFromVirtual(mode, useSeek);
    if (resumed != SE_Success)
        return resumed;
    SeUInt32 drop = 0;
    if (mode == SeVirtualResume_FromElapsedTime && useSeek)
    {
        drop = m_owner.SeekRequest().dropFrames;
        m_owner.SeekRequest().dropFrames = 0;
    }
    else if (mode == SeVirtualResume_FromElapsedTime && elapsed >= m_position && elapsed - m_position <= 0xFFFF)
        drop = elapsed - m_position;
    return RestartDecoder(drop);
}

SERESULT CSeStreamedVorbisSource::HandleLoopEnd(bool atEnd)
{
    if (!atEnd && LoopPassPending())
    {
        // What the reader holds of the pass that ends is not decoded.
        Free(m_pStitch);
        m_stitchBytes = 0;
        ReleaseStreamBuffer();
    }
    const SERESULT result = CSeStreamedSource::HandleLoopEnd(atEnd);
    if (!atEnd)
        m_decoder.Reset(m_info.loopBeginExtra, PassEndTrim());
    return result;
}

SERESULT CSeStreamedVorbisSource::EndLooping()
{
    if (!LoopPassPending())
        m_decoder.SetEndTrim(m_info.lastGranuleExtra);
    return CSeStreamedSource::EndLooping();
}

bool CSeStreamedVorbisSource::StitchNeed(SeUInt32& need) const
{
    if (m_stitchBytes < 2)
    {
        need = 2 - m_stitchBytes;
        return true;
    }
    const SeUInt32 size = static_cast<SeUInt32>(m_pStitch[0] | m_pStitch[1] << 8);
    if (size > m_info.maxPacketSize)
        return false;
    need = 2 + size - m_stitchBytes;
    return true;
}

bool CSeStreamedVorbisSource::Decode(const SeUInt8* data, SeUInt32 bytes, bool lastChunk, SeUInt32 wanted,
    SeUInt32& written, bool& ended, SeUInt32& consumed)
{
    const SeVorbisDecodeResult result = m_decoder.DecodeFrames(m_info.maxPacketSize, data, bytes, lastChunk,
        wanted - written, m_pOutput + static_cast<SeUInt64>(written) * m_channels);
    if (result.status == SE_Fail)
        return false;
    written += result.framesWritten;
    consumed = result.bytesConsumed;
    ended = result.status == SE_NoMoreData;
    return true;
}

void CSeStreamedVorbisSource::FillBuffer(SeVoiceRenderState& state)
{
    state.buffer.validFrames = 0;
    state.status = WaitForPrebuffering();
    if (state.status != SE_DataReady)
        return;
    if (!m_pOutput)
        m_pOutput = static_cast<SeInt16*>(LEngine::GetCachedBuffer(m_channels * OutputFrames * sizeof(SeInt16)));
    if (!m_pOutput || !m_decoderReady)
    {
        state.status = SE_Fail;
        return;
    }
    const SeUInt32 wanted = FramesToHandOut(state.buffer.maxFrames, OutputFrames);
    SeUInt32 written = 0;
    bool ended = false;
    while (written < wanted && !ended)
    {
        SeUInt32 consumed = 0;
        if (m_stitchBytes > 0)
        {
            SeUInt32 need = 0;
            if (!StitchNeed(need))
            {
                state.status = SE_Fail;
                return;
            }
            if (need == 0)
            {
                if (!Decode(
                        m_pStitch, m_stitchBytes, RegionEnds() && m_bytesLeft == 0, wanted, written, ended, consumed))
                {
                    state.status = SE_Fail;
                    return;
                }
                if (consumed > 0)
                    m_stitchBytes = 0;
                continue;
            }
            if (m_bytesLeft > 0)
            {
                const SeUInt32 bytes = std::min(need, m_bytesLeft);
                std::memcpy(m_pStitch + m_stitchBytes, m_pNextData, bytes);
                m_stitchBytes += bytes;
                Advance(bytes);
                continue;
            }
        }
        else
        {
            if (!Decode(m_pNextData, m_bytesLeft, RegionEnds(), wanted, written, ended, consumed))
            {
                state.status = SE_Fail;
                return;
            }
            if (consumed > 0)
                Advance(consumed);
            if (written == wanted || ended)
                break;
            if (m_bytesLeft > 0)
            {
                // Less than a packet is left: it waits in the stitch buffer for the rest.
                if (RegionEnds() || m_bytesLeft > m_info.maxPacketSize + 2u)
                {
                    state.status = SE_Fail;
                    return;
                }
                if (!m_pStitch)
                    m_pStitch = Allocate(m_info.maxPacketSize + 2u);
                if (!m_pStitch)
                {
                    state.status = SE_Fail;
                    return;
                }
                m_stitchBytes = m_bytesLeft;
                std::memcpy(m_pStitch, m_pNextData, m_bytesLeft);
                Advance(m_bytesLeft);
                continue;
            }
        }
        // Every byte held is decoded: the pass's data has ended, or the next buffer is due.
        if (RegionEnds())
        {
            ended = m_stitchBytes == 0;
            if (!ended)
            {
                state.status = SE_Fail;
                return;
            }
            break;
        }
        const SERESULT fetched = FetchNextStreamBuffer();
        if (fetched == SE_NoDataReady)
            break;
        if (fetched != SE_DataReady)
        {
            state.status = SE_Fail;
            return;
        }
    }
    if (written == 0 && ended)
        EndPassEarly(state);
    else
        ProduceBuffer(m_pOutput, written, m_channelMask, state);
}

void CSeStreamedVorbisSource::ReturnBuffer()
{
    if (m_pOutput)
        LEngine::ReleaseCachedBuffer(m_channels * OutputFrames * sizeof(SeInt16), m_pOutput);
    m_pOutput = nullptr;
}

void CSeStreamedVorbisSource::Close()
{
    FreeBuffers();
    CSeStreamedSource::Close();
}
} // namespace SE
