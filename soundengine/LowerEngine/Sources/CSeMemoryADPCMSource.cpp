#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"

#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 FramesPerBlock = SE_ADPCM_FRAMES_PER_BLOCK;
} // namespace

SERESULT CSeMemoryADPCMSource::Prepare()
{
    SeSourceHeader header;
    const SERESULT opened = OpenMedia(SE_FORMAT_TAG_IMA_ADPCM, header, m_pData);
    if (opened != SE_Success)
        return opened;
    UseFormat(DecodedFormat(header.format));
    m_channels = header.format.channels;
    m_blockSize = header.format.blockAlign;
    // A partial block at the end holds no whole frames to decode.
    const SeUInt64 total = static_cast<SeUInt64>(m_dataSize / m_blockSize) * FramesPerBlock;
    m_totalFrames = total > 0xFFFFFFFFu ? 0xFFFFFFC0u : static_cast<SeUInt32>(total);
    // Loops jump from block to block, as the streamed form reads them.
    m_loopStart -= m_loopStart % FramesPerBlock;
    // A loop shorter than its first block ends before it starts: refused below unless played once.
    m_loopEnd = m_loopEnd == 0 ? 0 : ((m_loopEnd + 1) / FramesPerBlock) * FramesPerBlock - 1;
    if (!SettleMedia())
        return SE_Fail;
    m_position = 0;
    m_stashBlock = 0xFFFFFFFFu;
    return m_owner.SeekRequest().pending ? Seek() : SE_Success;
}

void CSeMemoryADPCMSource::DecodeBlocks(SeUInt32 firstBlock, SeUInt32 count, SeInt16* output) const
{
    for (SeUInt32 channel = 0; channel < m_channels; ++channel)
        DecodeImaAdpcmBlocks(
            Block(firstBlock) + SE_ADPCM_BLOCK_BYTES * channel, output + channel, count, m_blockSize, m_channels);
}

void CSeMemoryADPCMSource::FillBuffer(SeVoiceRenderState& state)
{
    if (!m_pOutput)
        m_pOutput = static_cast<SeInt16*>(LEngine::GetCachedBuffer(m_channels * OutputFrames * sizeof(SeInt16)));
    if (!m_pOutput)
    {
        state.status = SE_Fail;
        return;
    }
    SeUInt32 frames = FramesToHandOut(state.buffer.maxFrames, OutputFrames);
    const SeUInt32 within = m_position % FramesPerBlock;
    if (within == 0 && frames >= FramesPerBlock)
    {
        frames -= frames % FramesPerBlock;
        DecodeBlocks(m_position / FramesPerBlock, frames / FramesPerBlock, m_pOutput);
    }
    else if (frames > 0)
    {
        const SeUInt32 block = m_position / FramesPerBlock;
        if (m_stashBlock != block)
        {
            DecodeBlocks(block, 1, m_stash);
            m_stashBlock = block;
        }
        if (frames > FramesPerBlock - within)
            frames = FramesPerBlock - within;
        std::memcpy(m_pOutput, m_stash + within * m_channels, frames * m_channels * sizeof(SeInt16));
    }
    ProduceBuffer(m_pOutput, frames, m_channelMask, state);
}

void CSeMemoryADPCMSource::ReturnBuffer()
{
    if (m_pOutput)
        LEngine::ReleaseCachedBuffer(m_channels * OutputFrames * sizeof(SeInt16), m_pOutput);
    m_pOutput = nullptr;
}

void CSeMemoryADPCMSource::Close()
{
    ReturnBuffer();
    CSeMemorySource::Close();
}

SERESULT CSeMemoryADPCMSource::Seek()
{
    SeSeekRequest& request = m_owner.SeekRequest();
    if (!request.pending)
        return SE_Success;
    const SeUInt64 frame = ComputeSeekPosition();
    request.pending = false;
    request.dropFrames = static_cast<SeUInt32>(frame % FramesPerBlock);
    if (frame >= m_totalFrames)
        return SE_Fail;
    m_position = static_cast<SeUInt32>(frame - frame % FramesPerBlock);
    return SE_Success;
}
} // namespace SE
