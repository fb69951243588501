#include "LowerEngine/Voice/CSeOutOfPlaceEffectStage.h"

#include "Base/ISePlugin.h"
#include "Events/CSeSourcePositionTable.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/ISeStageInput.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 SkipStep = 1024;
const SeUInt32 SpeakerBits[6] = {SE_SPEAKER_FRONT_LEFT, SE_SPEAKER_FRONT_RIGHT, SE_SPEAKER_FRONT_CENTER,
    SE_SPEAKER_LOW_FREQUENCY, SE_SPEAKER_BACK_LEFT, SE_SPEAKER_BACK_RIGHT};

void Clear(SeSampleBuffer& buffer)
{
    buffer = SeSampleBuffer{};
    buffer.state = SE_DataNeeded;
}
} // namespace

SERESULT CSeOutOfPlaceEffectStage::Init(ISeEffectPlugin* plugin, CSeEffectObject* effect, ISeVoiceOwner* voice,
    SeUInt32 slot, SeAudioFormat& format, ISeStageInput* input)
{
    Clear(m_input);
    ClearOutput();
    const SERESULT result = CSeInsertEffectStage::Init(plugin, effect, voice, slot, format, input);
    m_outputMask = format.ChannelMask();
    return result;
}

void CSeOutOfPlaceEffectStage::Term()
{
    ReleaseBuffer();
    m_input.FreeMarkers();
    Clear(m_input);
    m_holdingInput = false;
    CSeInsertEffectStage::Term();
}

void CSeOutOfPlaceEffectStage::ClearOutput()
{
    m_output.FreeMarkers();
    Clear(m_output);
    m_outputBytes = 0;
}

void CSeOutOfPlaceEffectStage::GetBuffer(SeVoiceRenderState& state)
{
    m_framesWanted = state.buffer.maxFrames;
    if (m_inputEnded)
    {
        state.status = SE_NoMoreData;
        ConsumeBuffer(state);
    }
    else if (m_holdingInput && m_input.validFrames > 0)
        ConsumeBuffer(state);
}

bool CSeOutOfPlaceEffectStage::EnsureOutput()
{
    if (m_output.data)
        return true;
    m_outputBytes = SeChannelCount(m_outputMask) * m_framesWanted * static_cast<SeUInt32>(sizeof(SeReal32));
    m_output.data = LEngine::GetCachedBuffer(m_outputBytes);
    if (!m_output.data)
        return false;
    m_output.maxFrames = m_framesWanted;
    m_output.validFrames = 0;
    m_output.channelMask = m_outputMask;
    return true;
}

void CSeOutOfPlaceEffectStage::CopyBypassed()
{
    const SeUInt32 frames = std::min<SeUInt32>(m_input.validFrames, m_output.maxFrames - m_output.validFrames);
    for (const SeUInt32 bit : SpeakerBits)
    {
        if (!(m_outputMask & bit))
            continue;
        SeReal32* out = m_output.Plane(SePlaneOf(m_outputMask, bit)) + m_output.validFrames;
        if (m_input.data && (m_input.channelMask & bit))
            std::memcpy(
                out, m_input.Plane(SePlaneOf(m_input.channelMask, bit)) + m_inputOffset, frames * sizeof(SeReal32));
        else
            std::memset(out, 0, frames * sizeof(SeReal32));
    }
    m_output.validFrames = static_cast<SeUInt16>(m_output.validFrames + frames);
    m_input.validFrames = static_cast<SeUInt16>(m_input.validFrames - frames);
    if (m_inputEnded && m_input.validFrames == 0)
        m_output.state = SE_NoMoreData;
    else
        m_output.state = m_output.validFrames == m_output.maxFrames ? SE_DataReady : SE_DataNeeded;
}

void CSeOutOfPlaceEffectStage::ConsumeBuffer(SeVoiceRenderState& state)
{
    if (state.status == SE_NoMoreData)
        m_inputEnded = true;
    const SeBufferPosition position = state.buffer.position;
    if (!m_holdingInput || m_input.validFrames == 0)
    {
        m_inputOffset = 0;
        m_input.FreeMarkers();
        m_input = state.buffer;
        m_input.markers = nullptr;
        m_input.markerCount = 0;
        SeSampleBuffer::CopyMarkers(state.buffer, m_input, 0, state.buffer.validFrames);
        m_holdingInput = state.buffer.data != nullptr;
    }
    m_input.state = state.status;
    if (!EnsureOutput())
    {
        state.status = SE_Fail;
        return;
    }
    const SeUInt32 before = m_input.validFrames;
    if (m_bypassed)
    {
        ResetOnceBypassed();
        CopyBypassed();
    }
    else
        static_cast<ISeOutOfPlaceEffectPlugin*>(Plugin())->Process(m_input, m_inputOffset, m_output);
    m_bypassedLastPass = m_bypassed;
    const SeUInt32 consumed = before > m_input.validFrames ? before - m_input.validFrames : 0;
    SeSampleBuffer::CopyMarkers(m_input, m_output, m_inputOffset, consumed);
    Report(consumed);
    m_inputOffset += consumed;
    if (m_input.validFrames == 0)
    {
        if (m_holdingInput && Input())
            Input()->ReleaseBuffer();
        DropInputCopy();
        state.buffer = SeSampleBuffer{};
    }
    if (m_output.state == SE_DataReady || m_output.state == SE_NoMoreData)
    {
        m_output.position = position;
        state.buffer = m_output;
        // The render state owns the markers from here.
        m_output.markers = nullptr;
        m_output.markerCount = 0;
    }
    state.status = m_output.state;
}

void CSeOutOfPlaceEffectStage::Report(SeUInt32 consumed)
{
    ISeVoiceOwner* voice = Voice();
    if (!voice || !m_reportPositions)
        return;
    m_consumedSinceReport += consumed;
    if (m_output.state != SE_DataReady && m_output.state != SE_NoMoreData)
        return;
    m_averageInput = (static_cast<SeReal32>(m_consumedSinceReport) + 7.0f * m_averageInput) * 0.125f;
    m_averageOutput = (static_cast<SeReal32>(m_output.validFrames) + 7.0f * m_averageOutput) * 0.125f;
    m_consumedSinceReport = 0;
    if (g_pPositionTable && m_input.position.position != -1)
        g_pPositionTable->UpdatePosition(voice->PlayingID(),
            SeSourcePosition{m_input.position.position + static_cast<SeInt32>(m_inputOffset),
                m_averageInput / m_averageOutput, 0xFFFFFFFFu, m_input.position.sampleRate},
            this);
}

void CSeOutOfPlaceEffectStage::DropInputCopy()
{
    m_input.FreeMarkers();
    Clear(m_input);
    m_input.position.position = -1;
    m_holdingInput = false;
    m_inputOffset = 0;
}

void CSeOutOfPlaceEffectStage::DropInput()
{
    if (m_holdingInput && Input())
        Input()->ReleaseBuffer();
    DropInputCopy();
}

bool CSeOutOfPlaceEffectStage::DropPendingInput()
{
    const bool held = m_holdingInput;
    DropInput();
    return held;
}

void CSeOutOfPlaceEffectStage::ReleaseBuffer()
{
    if (m_output.data)
        LEngine::ReleaseCachedBuffer(m_outputBytes, m_output.data);
    ClearOutput();
}

SERESULT CSeOutOfPlaceEffectStage::SkipFrames(SeUInt32& frames)
{
    if (m_inputEnded)
        return SE_NoMoreData;
    Plugin()->SkipFrames(frames);
    m_skipNeeded += frames;
    SERESULT status = SE_DataReady;
    while (m_skipNeeded - m_skipDone >= SkipStep && status == SE_DataReady && Input())
    {
        SeUInt32 step = SkipStep;
        status = Input()->SkipFrames(step);
        m_skipDone += step;
        if (step == 0)
            break;
        if (status == SE_NoMoreData)
            m_inputEnded = true;
    }
    return status;
}

void CSeOutOfPlaceEffectStage::VirtualOn(SeUInt32 mode)
{
    if (mode != SeVirtualResume_Resume)
    {
        Plugin()->Reset();
        DropInput();
    }
    if (mode == SeVirtualResume_FromBeginning)
        m_inputEnded = false;
    if (!m_inputEnded && Input())
        Input()->VirtualOn(mode);
}

SERESULT CSeOutOfPlaceEffectStage::Seek()
{
    Plugin()->Reset();
    DropInput();
    m_inputEnded = false;
    return Input() ? Input()->Seek() : SE_Success;
}
} // namespace SE
