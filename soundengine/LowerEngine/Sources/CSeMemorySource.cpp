#include "LowerEngine/Sources/CSeMemorySource.h"

#include "Events/CSeSourcePositionTable.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/SeLoopPosition.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

namespace SE
{
CSeMemorySource::CSeMemorySource(ISeSourceOwner& owner) : CSeVoiceSource(owner), m_remainingLoops(owner.LoopCount())
{
}

SeUInt64 CSeMemorySource::DurationFrames() const
{
    const SeUInt16 loops = m_owner.LoopCount();
    if (loops == 0)
        return m_totalFrames;
    return (static_cast<SeUInt64>(m_loopEnd) - m_loopStart + 1) * (loops - 1u) + m_totalFrames;
}

SeReal64 CSeMemorySource::DurationMs() const
{
    if (m_owner.LoopCount() == 0 || m_sampleRate == 0)
        return 0.0;
    return static_cast<SeReal64>(DurationFrames()) * 1000.0 / m_sampleRate;
}

SeUInt64 CSeMemorySource::ComputeSeekPosition()
{
    const SeSeekRequest& request = m_owner.SeekRequest();
    SeUInt64 frame;
    if (request.isFraction)
    {
        // In frames rather than through milliseconds, which would lose the last frame to rounding.
        const SeReal64 at = static_cast<SeReal64>(DurationFrames()) * request.fraction;
        frame = at > 0.0 ? static_cast<SeUInt64>(at) : 0;
    }
    else
    {
        const SeUInt64 outputRate = m_owner.IsMotion() ? 375 : CSeAudioClock::SampleRate();
        frame = request.samples * m_sampleRate / outputRate;
    }
    SeUInt64 folded;
    WrapPositionInLoop(frame, m_loopStart, m_loopEnd, m_owner.LoopCount(), folded, m_remainingLoops);
    if (request.snapToMarker && m_markers.Count() > 0)
    {
        const SeUInt32 near = static_cast<SeUInt32>(folded > 0xFFFFFFFFu ? 0xFFFFFFFFu : folded);
        WrapPositionInLoop(m_markers.FindNearest(near)->position, m_loopStart, m_loopEnd, m_owner.LoopCount(), folded,
            m_remainingLoops);
    }
    return folded;
}

void CSeMemorySource::ProduceBuffer(void* data, SeUInt32 frames, SeUInt32 channelMask, SeVoiceRenderState& state)
{
    SeSampleBuffer& buffer = state.buffer;
    if (frames == 0)
    {
        buffer.validFrames = 0;
        state.status = SE_NoDataReady;
        return;
    }
    buffer.data = data;
    buffer.maxFrames = buffer.validFrames = static_cast<SeUInt16>(frames);
    buffer.channelMask = channelMask;
    m_markers.CopyToBuffer(m_owner, buffer, m_position);
    if (m_owner.WantsPositionReports())
        buffer.position = SeBufferPosition{
            static_cast<SeInt32>(m_position), buffer.position.ratio, static_cast<SeInt32>(m_totalFrames), m_sampleRate};
    m_position += frames;
    if (OnLastPass())
        state.status = m_position >= m_totalFrames ? HandleLoopEnd(true) : SE_DataReady;
    else if (m_position > m_loopEnd)
    {
        m_position = m_loopStart;
        state.status = HandleLoopEnd(false);
    }
    else
        state.status = SE_DataReady;
}

void CSeMemorySource::EndPassEarly(SeVoiceRenderState& state)
{
    state.buffer.validFrames = 0;
    if (OnLastPass())
    {
        state.status = SE_NoMoreData;
        return;
    }
    m_position = m_loopStart;
    state.status = HandleLoopEnd(false);
}

SeUInt32 CSeMemorySource::FramesToHandOut(SeUInt32 wanted, SeUInt32 limit) const
{
    const SeUInt32 end = PassEnd();
    SeUInt32 frames = end > m_position ? end - m_position : 0;
    if (frames > wanted)
        frames = wanted;
    return frames > limit ? limit : frames;
}

SERESULT CSeMemorySource::HandleLoopEnd(bool atEnd)
{
    if (m_remainingLoops > 1)
        --m_remainingLoops;
    return atEnd ? SE_NoMoreData : SE_DataReady;
}

SERESULT CSeMemorySource::SkipFramesImpl(SeUInt32& frames)
{
    const SeUInt32 start = m_position;
    SERESULT result = SE_DataReady;
    const SeUInt64 end = static_cast<SeUInt64>(start) + frames;
    if (OnLastPass())
    {
        if (end >= m_totalFrames)
        {
            frames = m_totalFrames > start ? m_totalFrames - start : 0;
            result = SE_NoMoreData;
        }
        m_position = static_cast<SeUInt32>(end > m_totalFrames ? m_totalFrames : end);
    }
    else if (end > m_loopEnd)
    {
        if (m_remainingLoops != 0)
            --m_remainingLoops;
        frames = m_loopEnd - start + 1;
        m_position = m_loopStart;
    }
    else
    {
        m_position = static_cast<SeUInt32>(end);
    }
    m_markers.NotifyRange(m_owner, start, static_cast<SeUInt64>(start) + frames);
    if (m_owner.WantsPositionReports() && g_pPositionTable)
        g_pPositionTable->UpdatePosition(m_owner.PlayingID(),
            SeSourcePosition{static_cast<SeInt32>(start), 1.0f, m_totalFrames, m_sampleRate}, this);
    return result;
}

SERESULT CSeMemorySource::OpenMedia(SeUInt16 formatTag, SeSourceHeader& header, const SeUInt8*& data)
{
    const SeUInt8* media = nullptr;
    m_owner.GetMedia(media, m_mediaSize);
    if (!media)
        return SE_Fail;
    const SERESULT read = ReadSourceHeader(media, m_mediaSize, formatTag, &m_markers, header);
    if (read != SE_Success)
        return read == SE_InsufficientMemory ? read : SE_InvalidFile;
    data = media + header.dataOffset;
    m_dataSize = header.dataSize;
    m_dataOffset = header.dataOffset;
    m_loopStart = header.loopStart;
    m_loopEnd = header.loopEnd;
    return SE_Success;
}

void CSeMemorySource::UseFormat(const SeAudioFormat& format)
{
    m_owner.SetMediaFormat(format);
    m_sampleRate = format.sampleRate;
    m_channelMask = format.ChannelMask();
}

bool CSeMemorySource::SettleMedia()
{
    if (m_loopEnd == 0 || OnLastPass())
        m_loopEnd = m_totalFrames - 1;
    const SeUInt64 end = static_cast<SeUInt64>(m_dataOffset) + m_dataSize;
    const bool endsWithData = m_mediaSize == end || (m_dataSize % 2 == 1 && m_mediaSize == end + 1);
    return m_totalFrames > 0 && m_loopStart <= m_loopEnd && m_loopEnd < m_totalFrames && endsWithData;
}

SERESULT CSeMemorySource::EndLooping()
{
    m_remainingLoops = 1;
    return SE_Success;
}

SERESULT CSeMemorySource::Seek()
{
    const SeUInt64 frame = ComputeSeekPosition();
    SeSeekRequest& request = m_owner.SeekRequest();
    request.pending = false;
    request.dropFrames = 0;
    if (frame >= m_totalFrames)
        return SE_Fail;
    m_position = static_cast<SeUInt32>(frame);
    return SE_Success;
}

SERESULT CSeMemorySource::ResumeFromVirtual(SeUInt32 mode, bool useSeek)
{
    if (mode == SeVirtualResume_FromBeginning)
    {
        m_position = 0;
        m_remainingLoops = m_owner.LoopCount();
        return SE_Success;
    }
    if (mode == SeVirtualResume_FromElapsedTime && useSeek)
        return Seek();
    return SE_Success;
}
} // namespace SE
