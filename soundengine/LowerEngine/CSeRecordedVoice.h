#pragma once
// The recording lower engine's voice: it renders nothing, but lives as a voice does, from the play
// command that creates it until it stops, reports to its instance as a voice does, and shows every
// command and frame to the recorder.
#include "LowerEngine/Voice/CSeVoice.h"

namespace SE
{
class CSeRecordedVoice final : public CSeVoice
{
public:
    explicit CSeRecordedVoice(ISeVoiceOwner* instance) : CSeVoice(instance) {}

    bool IsNew() const override { return !m_started; }
    bool IsPaused() const override { return m_paused; }
    bool IsStopped() const override { return m_stopped; }
    // Its stream is ready when the recorder says so.
    SERESULT CanStart() override;
    SERESULT Init() override { return CanStart(); }
    bool Connect() override { return true; }
    void Execute(SeUInt32 command, ISeVoiceOwner* instance) override;
    void Stop() override { ReportStopped(); }
    // The recorder sees the voice; a silent voice follows its instance's stop or pause.
    void RunFrame() override;

    void ReportStarted();
    void ReportEnding(SeReal32 remainingMs);
    // Stops the voice: the instance is told, and the voice goes at the end of the frame's pass.
    void ReportStopped();
    // Ends the voice now (failed: it could not play); the instance is told its voice is gone.
    void Destroy(bool failed) override;
    bool IsDestroyed() const override { return m_destroyed; }

    void SetPaused(bool paused) { m_paused = paused; }

private:
    void Start(bool paused);

    bool m_started = false;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_destroyed = false;
};
} // namespace SE
