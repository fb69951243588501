#include "LowerEngine/Sources/CSeMemoryVorbisSource.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"

#include <cstring>

namespace SE
{
CSeMemoryVorbisSource::~CSeMemoryVorbisSource()
{
    m_decoder.Term();
    FreeSeekTable();
    SeVorbisSetupCache::Release(m_pSetup);
}

void CSeMemoryVorbisSource::FreeSeekTable()
{
    if (m_pSeekTable)
        MemoryMgr::Free(g_LEngineDefaultPoolId, m_pSeekTable);
    m_pSeekTable = nullptr;
}

SERESULT CSeMemoryVorbisSource::Prepare()
{
    SeSourceHeader header;
    const SERESULT opened = OpenMedia(SE_FORMAT_TAG_VORBIS, header, m_pData);
    if (opened != SE_Success)
        return opened;
    m_info = ReadVorbisMediaInfo(header.formatChunk);
    UseFormat(DecodedFormat(header.format));
    m_channels = header.format.channels;
    m_totalFrames = m_info.totalFrames;
    if (!SettleMedia())
        return SE_Fail;
    SeUInt32 setupSize = 0;
    if (CheckVorbisLayout(m_info, m_pData, m_dataSize, setupSize) != SE_Success)
        return SE_InvalidFile;
    if (m_info.seekTableSize != 0 && !m_pSeekTable)
    {
        m_pSeekTable = static_cast<SeUInt8*>(MemoryMgr::Malloc(g_LEngineDefaultPoolId, m_info.seekTableSize));
        if (!m_pSeekTable)
            return SE_InsufficientMemory;
        std::memcpy(m_pSeekTable, m_pData, m_info.seekTableSize);
    }
    if (!m_pSetup)
    {
        const SeVorbisSetupKey key{
            m_info.setupId, m_channels, m_info.shortLog2, m_info.longLog2, m_info.setupMemorySize};
        m_pSetup = SeVorbisSetupCache::GetOrCreate(key, m_pData + m_info.seekTableSize + 2, setupSize);
        if (!m_pSetup)
            return SE_Fail;
    }
    if (!m_decoderReady)
    {
        if (m_decoder.Init(m_pSetup, m_channels) != 0)
            return SE_Fail;
        m_decoderReady = true;
    }
    m_position = 0;
    if (m_owner.SeekRequest().pending)
        return Seek();
    Restart(m_info.firstPacket, 0);
    return SE_Success;
}

SeUInt32 CSeMemoryVorbisSource::RegionEnd() const
{
    return OnLastPass() ? m_dataSize : m_info.seekTableSize + m_info.loopEndPacket;
}

void CSeMemoryVorbisSource::Restart(SeUInt32 byteOffset, SeUInt32 beginSkip)
{
    m_packetOffset = byteOffset;
    m_decoder.Reset(static_cast<SeUInt16>(beginSkip), PassEndTrim());
}

SERESULT CSeMemoryVorbisSource::StartAt(SeUInt32 frame)
{
    SeUInt32 reached = 0;
    SeUInt32 offset = m_info.firstPacket;
    // Media too short for a seek table start from the first packet, as a frame inside the
    // table's first step does.
    if (VorbisSeekTableLookup(m_pSeekTable, m_info.seekTableSize, m_info.firstPacket, frame, reached, offset)
        != SE_Success)
    {
        reached = 0;
        offset = m_info.firstPacket;
    }
    if (frame - reached > 0xFFFF)
        return SE_Fail;
    m_position = frame;
    Restart(offset, frame - reached);
    return SE_Success;
}

void CSeMemoryVorbisSource::FillBuffer(SeVoiceRenderState& state)
{
    if (!m_pOutput)
        m_pOutput = static_cast<SeInt16*>(LEngine::GetCachedBuffer(m_channels * OutputFrames * sizeof(SeInt16)));
    if (!m_pOutput || !m_decoderReady)
    {
        state.status = SE_Fail;
        return;
    }
    const SeUInt32 wanted = FramesToHandOut(state.buffer.maxFrames, OutputFrames);
    if (wanted == 0)
    {
        ProduceBuffer(m_pOutput, 0, m_channelMask, state);
        return;
    }
    const SeUInt32 end = RegionEnd();
    const SeUInt32 bytes = end > m_packetOffset ? end - m_packetOffset : 0;
    const SeVorbisDecodeResult result =
        m_decoder.DecodeFrames(m_info.maxPacketSize, m_pData + m_packetOffset, bytes, true, wanted, m_pOutput);
    if (result.status == SE_Fail)
    {
        state.status = SE_Fail;
        return;
    }
    m_packetOffset += result.bytesConsumed;
    if (result.framesWritten == 0)
        EndPassEarly(state);
    else
        ProduceBuffer(m_pOutput, result.framesWritten, m_channelMask, state);
}

SERESULT CSeMemoryVorbisSource::HandleLoopEnd(bool atEnd)
{
    const SERESULT result = CSeMemorySource::HandleLoopEnd(atEnd);
    if (!atEnd)
        Restart(m_info.seekTableSize + m_info.loopStartPacket, m_info.loopBeginExtra);
    return result;
}

void CSeMemoryVorbisSource::ReturnBuffer()
{
    if (m_pOutput)
        LEngine::ReleaseCachedBuffer(m_channels * OutputFrames * sizeof(SeInt16), m_pOutput);
    m_pOutput = nullptr;
}

void CSeMemoryVorbisSource::Close()
{
    m_decoder.Term();
    m_decoderReady = false;
    ReturnBuffer();
    FreeSeekTable();
    CSeMemorySource::Close();
}

SERESULT CSeMemoryVorbisSource::EndLooping()
{
    m_decoder.SetEndTrim(m_info.lastGranuleExtra);
    return CSeMemorySource::EndLooping();
}

SERESULT CSeMemoryVorbisSource::Seek()
{
    SeSeekRequest& request = m_owner.SeekRequest();
    const SeUInt64 frame = ComputeSeekPosition();
    request.pending = false;
    request.dropFrames = 0;
    if (!m_decoderReady || frame >= m_totalFrames)
        return SE_Fail;
    return StartAt(static_cast<SeUInt32>(frame));
}

SERESULT CSeMemoryVorbisSource::ResumeFromVirtual(SeUInt32 mode, bool useSeek)
{
    if (!m_decoderReady)
        return SE_Success;
    if (mode == SeVirtualResume_FromBeginning)
    {
        m_position = 0;
        m_remainingLoops = m_owner.LoopCount();
        Restart(m_info.firstPacket, 0);
        return SE_Success;
    }
    if (mode != SeVirtualResume_FromElapsedTime)
        return SE_Success;
    if (useSeek)
        return Seek();
    if (StartAt(m_position) != SE_Success)
    {
        m_position = 0;
        Restart(m_info.firstPacket, 0);
    }
    return SE_Success;
}
} // namespace SE
