#pragma once
// The recording lower engine's voice: it renders nothing, but lives as a voice does, from the play
// command that creates it until it stops, and reports to its instance as a voice does.
#include "Base/SeTypes.h"

namespace SE
{
class ISeVoiceOwner;

class CSeRecordedVoice
{
public:
    explicit CSeRecordedVoice(ISeVoiceOwner* instance) : m_pInstance(instance) {}

    ISeVoiceOwner* Instance() const { return m_pInstance; }
    // Until its play command is carried out.
    bool IsNew() const { return !m_started; }
    bool IsPaused() const { return m_paused; }
    bool IsStopped() const { return m_stopped; }

    void ReportStarted();
    void ReportEnding(SeReal32 remainingMs);
    // Stops the voice: the instance is told, and the voice goes at the end of the frame's pass.
    void ReportStopped();
    // Ends the voice now (failed: it could not play); the instance is told its voice is gone.
    void Destroy(bool failed);
    bool IsDestroyed() const { return m_destroyed; }

    void SetPaused(bool paused) { m_paused = paused; }
    void MarkStarted() { m_started = true; }

    CSeRecordedVoice* m_pNext = nullptr;

private:
    ISeVoiceOwner* m_pInstance;
    bool m_started = false;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_destroyed = false;
};
} // namespace SE
