#include "LowerEngine/Sources/CSeMemoryPCMSource.h"

#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Sources/SeSourceHeader.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

namespace SE
{
SERESULT CSeMemoryPCMSource::Prepare()
{
    const SeUInt8* media = nullptr;
    SeUInt32 size = 0;
    m_owner.GetMedia(media, size);
    if (!media)
        return SE_Fail;
    SeSourceHeader header;
    const SERESULT read = ReadSourceHeader(media, size, SE_FORMAT_TAG_PCM, &m_markers, header);
    if (read != SE_Success)
        return read == SE_InsufficientMemory ? read : SE_InvalidFile;
    SeAudioFormat format;
    format.Set(header.format.sampleRate, header.format.channelMask, header.format.bitsPerSample, header.format.blockAlign,
               SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    m_owner.SetMediaFormat(format);
    m_sampleRate = format.sampleRate;
    m_channelMask = format.ChannelMask();
    m_blockAlign = format.BlockAlign();
    m_pData = media + header.dataOffset;
    m_dataSize = header.dataSize;
    m_dataOffset = header.dataOffset;
    m_totalFrames = header.dataSize / m_blockAlign;
    m_loopStart = header.loopStart;
    m_loopEnd = header.loopEnd;
    if (!SettleLoop() || !EndsWithData(size))
        return SE_Fail;
    m_position = 0;
    return m_owner.SeekRequest().pending ? Seek() : SE_Success;
}

void CSeMemoryPCMSource::FillBuffer(SeVoiceRenderState& state)
{
    const SeUInt32 end = PassEnd();
    SeUInt32 frames = end > m_position ? end - m_position : 0;
    if (frames > state.buffer.maxFrames)
        frames = state.buffer.maxFrames;
    ProduceBuffer(const_cast<SeUInt8*>(m_pData) + static_cast<SeUInt64>(m_position) * m_blockAlign, frames, m_channelMask, state);
}
} // namespace SE
