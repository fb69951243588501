#include "LowerEngine/CSeRecordedVoice.h"

#include "LowerEngine/ISeLEngineRecorder.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngineCommands.h"

namespace SE
{
SERESULT CSeRecordedVoice::CanStart()
{
    ISeLEngineRecorder* recorder = LEngine::Recorder();
    return !recorder || recorder->IsStreamReady(m_pInstance) ? SE_Success : SE_NotReadyYet;
}

void CSeRecordedVoice::Start(bool paused)
{
    if (!IsNew())
    {
        // A second play on a playing voice stops it.
        ReportStopped();
        return;
    }
    m_started = true;
    m_paused = paused;
    ReportStarted();
}

void CSeRecordedVoice::Execute(SeUInt32 command, ISeVoiceOwner* instance)
{
    if (IsStopped())
        return;
    const bool play = command == LEngine::SeLECommand_Play || command == LEngine::SeLECommand_PlayPaused;
    if (ISeLEngineRecorder* recorder = LEngine::Recorder(); recorder && (!play || IsNew()))
        recorder->OnCommand(instance, command, command == LEngine::SeLECommand_Seek ? instance->PendingSeek() : 0.0f);
    switch (command)
    {
    case LEngine::SeLECommand_Play:
        Start(false);
        break;
    case LEngine::SeLECommand_PlayPaused:
        Start(true);
        break;
    case LEngine::SeLECommand_Stop:
        ReportStopped();
        break;
    case LEngine::SeLECommand_Pause:
        m_paused = true;
        break;
    case LEngine::SeLECommand_Resume:
        m_paused = false;
        break;
    default:
        break;
    }
}

void CSeRecordedVoice::RunFrame()
{
    m_pInstance->CalcParametersIfNeeded();
    if (ISeLEngineRecorder* recorder = LEngine::Recorder())
        recorder->OnVoiceFrame(*this);
    // A silent voice, or any motion voice, follows its instance: it stops when the instance
    // stopped, pauses when the instance paused.
    if (!IsStopped() && !IsDestroyed() && (m_pInstance->Gain() <= 0.0f || m_pInstance->IsMotion()))
    {
        if (m_pInstance->IsStopped())
            ReportStopped();
        else if (m_pInstance->IsPaused())
            m_paused = true;
    }
}

void CSeRecordedVoice::ReportStarted()
{
    m_pInstance->NotifyVoiceStarted();
}

void CSeRecordedVoice::ReportEnding(SeReal32 remainingMs)
{
    m_pInstance->NotifyVoiceEnding(remainingMs);
}

void CSeRecordedVoice::ReportStopped()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_pInstance->NotifyVoiceStopped();
}

void CSeRecordedVoice::Destroy(bool failed)
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_stopped = true;
    m_pInstance->NotifyVoiceDestroyed(failed);
}
} // namespace SE
