#include "LowerEngine/Sources/CSeMemoryPCMSource.h"

#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

namespace SE
{
SERESULT CSeMemoryPCMSource::Prepare()
{
    SeSourceHeader header;
    const SERESULT opened = OpenMedia(SE_FORMAT_TAG_PCM, header, m_pData);
    if (opened != SE_Success)
        return opened;
    SeAudioFormat format;
    format.Set(header.format.sampleRate, header.format.channelMask, header.format.bitsPerSample,
        header.format.blockAlign, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    UseFormat(format);
    m_blockAlign = format.BlockAlign();
    m_totalFrames = m_dataSize / m_blockAlign;
    if (!SettleMedia())
        return SE_Fail;
    m_position = 0;
    return m_owner.SeekRequest().pending ? Seek() : SE_Success;
}

void CSeMemoryPCMSource::FillBuffer(SeVoiceRenderState& state)
{
    const SeUInt32 frames = FramesToHandOut(state.buffer.maxFrames, state.buffer.maxFrames);
    ProduceBuffer(
        const_cast<SeUInt8*>(m_pData) + static_cast<SeUInt64>(m_position) * m_blockAlign, frames, m_channelMask, state);
}
} // namespace SE
