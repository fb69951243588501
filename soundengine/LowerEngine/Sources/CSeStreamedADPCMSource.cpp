#include "LowerEngine/Sources/CSeStreamedADPCMSource.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 FramesPerBlock = SE_ADPCM_FRAMES_PER_BLOCK;
} // namespace

SERESULT CSeStreamedADPCMSource::ReadHeader(const SeUInt8* buffer, SeUInt32 size)
{
    SeSourceHeader header;
    const SERESULT read = ReadSourceHeader(buffer, size, SE_FORMAT_TAG_IMA_ADPCM, &m_markers, header);
    if (read != SE_Success)
        return read == SE_InsufficientMemory ? read : SE_InvalidFile;
    UseFormat(DecodedFormat(header.format));
    m_channels = header.format.channels;
    m_blockSize = header.format.blockAlign;
    if (m_blockSize != SE_ADPCM_BLOCK_BYTES * m_channels)
        return SE_InvalidFile;
    m_dataSize = header.dataSize;
    m_dataOffset = header.dataOffset;
    // A partial block at the end holds no whole frames to decode.
    const SeUInt32 blocks = m_dataSize / m_blockSize;
    if (blocks == 0 || blocks > 0xFFFFFFFFu / FramesPerBlock)
        return SE_InvalidFile;
    m_totalFrames = blocks * FramesPerBlock;
    const SeUInt64 dataEnd = m_dataOffset + static_cast<SeUInt64>(blocks) * m_blockSize;
    const SeUInt32 firstBlock = header.loopStart / FramesPerBlock;
    const SeUInt32 endBlock = static_cast<SeUInt32>((header.loopEnd + 1ull) / FramesPerBlock);
    if (header.loopEnd != 0 && m_owner.LoopCount() != 1)
    {
        const SeUInt64 startByte = m_dataOffset + static_cast<SeUInt64>(m_blockSize) * firstBlock;
        const SeUInt64 endByte = m_dataOffset + static_cast<SeUInt64>(m_blockSize) * endBlock;
        if (header.loopEnd < header.loopStart || endBlock <= firstBlock || endByte > dataEnd)
            return SE_InvalidFile;
        m_loopStart = firstBlock * FramesPerBlock;
        m_loopEnd = endBlock * FramesPerBlock - 1;
        SetLoopBytes(static_cast<SeUInt32>(startByte), static_cast<SeUInt32>(endByte));
    }
    else
    {
        m_loopStart = 0;
        m_loopEnd = m_totalFrames - 1;
        // Whole blocks only, so that every pass starts on a block.
        SetLoopBytes(m_dataOffset, static_cast<SeUInt32>(dataEnd));
    }
    return ConfigureStream(m_blockSize);
}

SeReal32 CSeStreamedADPCMSource::Throughput() const
{
    return static_cast<SeReal32>(static_cast<SeReal64>(m_blockSize) * m_sampleRate / 64000.0);
}

SERESULT CSeStreamedADPCMSource::FrameToByteOffset(SeUInt32 frame, SeUInt32& reached, SeUInt32& byteOffset) const
{
    reached = frame - frame % FramesPerBlock;
    byteOffset = m_dataOffset + (frame / FramesPerBlock) * m_blockSize;
    return SE_Success;
}

void CSeStreamedADPCMSource::Decode(const SeUInt8* blocks, SeUInt32 count, SeUInt32 firstOutputBlock)
{
    SeInt16* output = m_pOutput + static_cast<SeUInt64>(firstOutputBlock) * FramesPerBlock * m_channels;
    for (SeUInt32 channel = 0; channel < m_channels; ++channel)
        DecodeImaAdpcmBlocks(blocks + SE_ADPCM_BLOCK_BYTES * channel, output + channel, count, m_blockSize, m_channels);
}

void CSeStreamedADPCMSource::FillBuffer(SeVoiceRenderState& state)
{
    state.buffer.validFrames = 0;
    state.status = WaitForPrebuffering();
    if (state.status != SE_DataReady)
        return;
    if (!m_pOutput)
        m_pOutput = static_cast<SeInt16*>(LEngine::GetCachedBuffer(OutputBytes()));
    if (!m_pOutput)
    {
        state.status = SE_Fail;
        return;
    }
    SeUInt32 blocks = 0;
    while (blocks < MaxBlocks)
    {
        if (m_bytesLeft == 0)
        {
            // One buffer's blocks a call: a buffer cut at the loop end ends the pass's blocks.
            if (blocks > 0)
                break;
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
        if (m_storeBytes > 0 || m_bytesLeft < m_blockSize)
        {
            const SeUInt32 bytes = std::min(m_blockSize - m_storeBytes, m_bytesLeft);
            std::memcpy(m_store + m_storeBytes, m_pNextData, bytes);
            m_storeBytes += bytes;
            Advance(bytes);
            if (m_storeBytes < m_blockSize)
                continue;
            Decode(m_store, 1, blocks++);
            m_storeBytes = 0;
            continue;
        }
        const SeUInt32 whole = std::min(m_bytesLeft / m_blockSize, MaxBlocks - blocks);
        Decode(m_pNextData, whole, blocks);
        blocks += whole;
        Advance(whole * m_blockSize);
    }
    ProduceBuffer(m_pOutput, blocks * FramesPerBlock, m_channelMask, state);
}

void CSeStreamedADPCMSource::ReturnBuffer()
{
    if (m_pOutput)
        LEngine::ReleaseCachedBuffer(OutputBytes(), m_pOutput);
    m_pOutput = nullptr;
}

void CSeStreamedADPCMSource::SuspendForVirtual(SeUInt32 mode)
{
    CSeStreamedSource::SuspendForVirtual(mode);
    if (mode != SeVirtualResume_Resume)
        m_storeBytes = 0;
}

void CSeStreamedADPCMSource::Close()
{
    ReturnBuffer();
    m_storeBytes = 0;
    CSeStreamedSource::Close();
}

SERESULT CSeStreamedADPCMSource::Seek()
{
    m_storeBytes = 0;
    return CSeStreamedSource::Seek();
}
} // namespace SE
