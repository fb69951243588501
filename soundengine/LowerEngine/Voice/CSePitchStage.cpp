#include "LowerEngine/Voice/CSePitchStage.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Resampler/SeResamplerKernels.h"
#include "LowerEngine/Sources/CSeVoiceSource.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"

#include <algorithm>
#include <cstring>

namespace SE
{
SERESULT CSePitchStage::Init(const SeAudioFormat& format, CSeVoiceSource* source, SeUInt32 voiceRate)
{
    ReleaseBuffer();
    GiveBackInput();
    m_format = format;
    m_voiceRate = voiceRate;
    m_pInstance = &source->Owner();
    m_pSource = source;
    m_inputEnded = false;
    m_skipPending = 0;
    m_startOffsetPending = true;
    const SERESULT result = m_resampler.Init(format, voiceRate);
    if (result != SE_Success)
        return result;
    return m_resampler.kernelIndex == SE_RESAMPLER_NO_KERNEL ? SE_InvalidFile : SE_Success;
}

void CSePitchStage::HandOver(CSeVoiceSource* source)
{
    GiveBackInput();
    m_pSource = source;
    m_pInstance = &source->Owner();
    m_inputEnded = false;
}

void CSePitchStage::GiveBackInput()
{
    if (m_input.data && m_pSource)
        m_pSource->ReturnBuffer();
    m_input.FreeMarkers();
    m_input = SeSampleBuffer{};
}

void CSePitchStage::GetBuffer(SeVoiceRenderState& state)
{
    m_resampler.framesWanted = state.buffer.maxFrames;
    m_outputPositionRecorded = false;
    m_resampler.SetPitch(m_pInstance->Pitch());
    // A pitch change may move a starved, half-filled output to the other layout.
    if (m_output.data && m_resampler.outputOffset > 0 && m_outputInterleaved != m_resampler.NeedsDeinterleave()
        && !ConvertWrittenOutput(m_resampler.NeedsDeinterleave()))
    {
        state.status = SE_Fail;
        return;
    }
    if (m_input.validFrames > 0)
        ConsumeBuffer(state);
    else if (m_inputEnded)
        state.status = SE_NoMoreData;
}

bool CSePitchStage::EnsureOutput()
{
    if (m_output.data)
        return true;
    const SeUInt32 frames = m_resampler.framesWanted;
    m_outputBytes = m_resampler.channels * frames * sizeof(SeReal32);
    m_output = SeSampleBuffer{};
    m_output.data = LEngine::GetCachedBuffer(m_outputBytes);
    if (!m_output.data)
        return false;
    m_output.channelMask = m_format.ChannelMask();
    m_output.maxFrames = static_cast<SeUInt16>(frames);
    m_resampler.outputOffset = 0;
    m_outputInterleaved = m_resampler.NeedsDeinterleave();
    if (m_startOffsetPending)
    {
        m_startOffsetPending = false;
        // The offset is negative once the voice is due: what is left of it is silence.
        const SeInt64 silent = std::min<SeInt64>(static_cast<SeInt64>(m_pInstance->StartOffset()) + frames, frames);
        if (silent > 0)
        {
            const SeUInt32 len = static_cast<SeUInt32>(silent);
            if (m_outputInterleaved)
                std::memset(m_output.data, 0, len * m_resampler.channels * sizeof(SeReal32));
            else
                for (SeUInt32 c = 0; c < m_resampler.channels; ++c)
                    std::memset(m_output.Plane(c), 0, len * sizeof(SeReal32));
            m_resampler.outputOffset = len;
        }
    }
    return true;
}

void CSePitchStage::DropSeekFrames(SeVoiceRenderState& state, bool& done)
{
    SeSeekRequest& seek = m_pInstance->SeekRequest();
    done = false;
    if (seek.pending || seek.dropFrames == 0)
        return;
    if (seek.dropFrames >= m_input.validFrames)
    {
        seek.dropFrames -= m_input.validFrames;
        GiveBackInput();
        state.status = m_inputEnded ? SE_NoMoreData : SE_DataNeeded;
        done = true;
        return;
    }
    m_resampler.inputOffset = seek.dropFrames;
    m_input.validFrames = static_cast<SeUInt16>(m_input.validFrames - seek.dropFrames);
    seek.dropFrames = 0;
}

void CSePitchStage::CopyConsumedMarkers(SeUInt32 from, SeUInt32 count)
{
    SeSampleBuffer::CopyMarkers(m_input, m_output, from, count);
}

void CSePitchStage::ConsumeBuffer(SeVoiceRenderState& state)
{
    if (state.status == SE_NoMoreData)
        m_inputEnded = true;
    if (m_input.validFrames == 0)
    {
        if (state.buffer.validFrames == 0 && state.status == SE_DataReady)
        {
            state.status = SE_DataNeeded;
            return;
        }
        m_input.FreeMarkers();
        m_input = state.buffer;
        state.buffer.markers = nullptr; // the stage's copy owns them now
        state.buffer.markerCount = 0;
        m_resampler.inputOffset = 0;
    }
    if (!EnsureOutput())
    {
        state.status = SE_Fail;
        return;
    }
    bool dropped;
    DropSeekFrames(state, dropped);
    if (dropped)
        return;

    const SeUInt32 offsetBefore = m_resampler.inputOffset;
    const SeUInt32 validBefore = m_input.validFrames;
    SERESULT result = m_resampler.Execute(m_input, m_output);
    const SeUInt32 consumed = validBefore - m_input.validFrames;
    CopyConsumedMarkers(offsetBefore, consumed);
    if (!m_outputPositionRecorded && m_input.position.position != -1)
    {
        m_output.position = m_input.position;
        m_output.position.position = m_input.position.position + static_cast<SeInt32>(offsetBefore);
        m_outputPositionRecorded = true;
    }
    m_output.position.ratio = m_resampler.GetPitchRatio();

    if (m_input.validFrames == 0)
    {
        GiveBackInput();
        if (m_inputEnded)
            result = SE_NoMoreData;
    }
    if ((result == SE_DataReady || result == SE_NoMoreData) && !HandOut(state))
        result = SE_Fail;
    state.status = result;
}

bool CSePitchStage::HandOut(SeVoiceRenderState& state)
{
    if (m_outputInterleaved && !ConvertWrittenOutput(false))
        return false;
    state.buffer = m_output;
    state.buffer.validFrames = static_cast<SeUInt16>(m_resampler.outputOffset);
    return true;
}

bool CSePitchStage::ConvertWrittenOutput(bool toInterleaved)
{
    void* other = LEngine::GetCachedBuffer(m_outputBytes);
    if (!other)
        return false;
    const SeUInt32 frames = m_resampler.outputOffset;
    SeSampleBuffer converted = m_output;
    converted.data = other;
    if (toInterleaved)
    {
        SeUInt8 planes[6];
        PipelinePlanes(m_output.channelMask, m_resampler.channels, planes);
        auto* out = static_cast<SeReal32*>(other);
        for (SeUInt32 c = 0; c < m_resampler.channels; ++c)
            for (SeUInt32 i = 0; i < frames; ++i)
                out[i * m_resampler.channels + c] = m_output.Plane(planes[c])[i];
    }
    else
    {
        DeinterleaveToPlanes(static_cast<const SeReal32*>(m_output.data), frames, m_output.channelMask, converted);
    }
    LEngine::ReleaseCachedBuffer(m_outputBytes, m_output.data);
    m_output.data = other;
    m_outputInterleaved = toInterleaved;
    return true;
}

void CSePitchStage::ReleaseBuffer()
{
    if (m_output.data)
        LEngine::ReleaseCachedBuffer(m_outputBytes, m_output.data);
    m_output.FreeMarkers();
    m_output = SeSampleBuffer{};
    m_resampler.outputOffset = 0;
}

SERESULT CSePitchStage::SkipFrames(SeUInt32& frames)
{
    m_resampler.SetPitchImmediate(m_pInstance->Pitch());
    const SeUInt64 step = m_resampler.currentStep;
    SeUInt64 wanted = (static_cast<SeUInt64>(frames) * step + 0x8000) >> 16;
    SeUInt64 taken = 0;
    while (wanted != 0)
    {
        if (m_skipPending == 0 && m_input.validFrames == 0)
        {
            if (m_inputEnded)
                break;
            SeUInt32 skipped = static_cast<SeUInt32>(wanted > 0xFFFFFFFFu ? 0xFFFFFFFFu : wanted);
            const SERESULT result = m_pSource->SkipFrames(skipped);
            if (result == SE_NoMoreData)
                m_inputEnded = true;
            else if (result != SE_DataReady)
                return result;
            SeSeekRequest& seek = m_pInstance->SeekRequest();
            if (!seek.pending && seek.dropFrames != 0)
            {
                const SeUInt32 drop = std::min(seek.dropFrames, skipped);
                seek.dropFrames -= drop;
                skipped -= drop;
            }
            m_skipPending = skipped;
            if (skipped == 0 && !m_inputEnded)
                break;
        }
        if (m_input.validFrames > 0)
        {
            // Frames kept from before the voice went virtual count first.
            const SeUInt32 take = static_cast<SeUInt32>(std::min<SeUInt64>(wanted, m_input.validFrames));
            m_input.validFrames = static_cast<SeUInt16>(m_input.validFrames - take);
            m_resampler.inputOffset += take;
            if (m_input.validFrames == 0)
                GiveBackInput();
            wanted -= take;
            taken += take;
            continue;
        }
        const SeUInt32 take = static_cast<SeUInt32>(std::min<SeUInt64>(wanted, m_skipPending));
        m_skipPending -= take;
        wanted -= take;
        taken += take;
    }
    frames = step ? static_cast<SeUInt32>((taken * 65536 + step / 2) / step) : 0;
    return m_inputEnded && m_skipPending == 0 && m_input.validFrames == 0 ? SE_NoMoreData : SE_DataReady;
}

void CSePitchStage::VirtualOn(SeUInt32 mode)
{
    if (mode != SeVirtualResume_Resume)
    {
        GiveBackInput();
        m_skipPending = 0;
        m_resampler.ResetOffsets();
        if (mode == SeVirtualResume_FromBeginning)
            m_inputEnded = false;
    }
    if (!m_inputEnded)
        m_pSource->SuspendForVirtual(mode);
}

SERESULT CSePitchStage::VirtualOff(SeUInt32 mode, bool useSeek)
{
    if (mode == SeVirtualResume_FromElapsedTime)
    {
        GiveBackInput();
        m_skipPending = 0;
    }
    return m_inputEnded ? SE_Success : m_pSource->ResumeFromVirtual(mode, useSeek);
}

SERESULT CSePitchStage::Seek()
{
    GiveBackInput();
    m_skipPending = 0;
    m_resampler.ResetOffsets();
    m_inputEnded = false;
    return m_pSource->ApplyPendingSeek();
}
} // namespace SE
