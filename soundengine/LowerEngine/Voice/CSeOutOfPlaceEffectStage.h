#pragma once
// An insert effect that consumes input frames and produces output frames at rates of its own (the
// time stretch): it keeps the input handed in until the effect has used it all, fills its own
// output block over as many inputs as that takes, carries the markers of the frames consumed into
// the output and reports the source position with its average rate.
#include "LowerEngine/Voice/CSeInsertEffectStage.h"

namespace SE
{
class CSeOutOfPlaceEffectStage final : public CSeInsertEffectStage
{
public:
    CSeOutOfPlaceEffectStage() = default;
    ~CSeOutOfPlaceEffectStage() override { CSeOutOfPlaceEffectStage::Term(); }

    // The format's channel mask becomes the output's.
    SERESULT Init(ISeEffectPlugin* plugin, CSeEffectObject* effect, ISeVoiceOwner* voice, SeUInt32 slot,
        SeAudioFormat& format, ISeStageInput* input) override;
    void Term() override;

    void GetBuffer(SeVoiceRenderState& state) override;
    void ConsumeBuffer(SeVoiceRenderState& state) override;
    void ReleaseBuffer() override;
    SERESULT SkipFrames(SeUInt32& frames) override;
    void VirtualOn(SeUInt32 mode) override;
    SERESULT Seek() override;

    // Whether the instance wants its source position reported (the stage's rate changes it).
    void SetPositionReports(bool report) { m_reportPositions = report; }
    bool DropPendingInput() override;
    // Input frames still to be consumed.
    SeUInt32 PendingInput() const { return m_input.validFrames; }

private:
    // Gives the input back to the stage before and forgets it.
    void DropInput();
    void DropInputCopy();
    bool EnsureOutput();
    void CopyBypassed();
    void Report(SeUInt32 consumed);
    void ClearOutput();

    SeSampleBuffer m_input; // the buffer handed in, with its frames still pending
    bool m_holdingInput = false;
    SeUInt32 m_inputOffset = 0;
    SeSampleBuffer m_output;
    SeUInt32 m_outputBytes = 0;
    SeUInt32 m_outputMask = 0;
    SeUInt16 m_framesWanted = 0;
    SeReal32 m_averageInput = 1.0f;
    SeReal32 m_averageOutput = 1.0f;
    SeUInt32 m_consumedSinceReport = 0;
    SeUInt64 m_skipNeeded = 0;
    SeUInt64 m_skipDone = 0;
    bool m_reportPositions = false;
};
} // namespace SE
