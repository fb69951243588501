#pragma once
// The stage every voice pulls its source through: converts the source's samples to float planes at
// the voice's rate, changing the speed by the pitch with ramps, places the start offset inside the
// first frame, drops the frames a seek asks to skip, and keeps markers and positions aligned.
#include "Base/SeAudioFormat.h"
#include "LowerEngine/Resampler/SePitchResampler.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "LowerEngine/Voice/ISeStageInput.h"

namespace SE
{
class CSeVoiceSource;
class ISeSourceOwner;
struct SeVoiceRenderState;

class CSePitchStage final : public ISeStageInput
{
public:
    CSePitchStage() = default;
    ~CSePitchStage()
    {
        ReleaseBuffer();
        m_input.FreeMarkers();
    }
    CSePitchStage(const CSePitchStage&) = delete;
    CSePitchStage& operator=(const CSePitchStage&) = delete;

    // SE_InvalidParameter for a rate the resampler cannot serve; SE_InvalidFile for a source format
    // it has no kernel for. The source's instance gives the pitch, the start offset and the frames
    // a seek drops.
    SERESULT Init(const SeAudioFormat& format, CSeVoiceSource* source, SeUInt32 voiceRate);
    // The start offset is placed again in the next buffer.
    void RestartOffset() { m_startOffsetPending = true; }
    // The voice's next source, of the same format, goes on filling this pass's output where the
    // ended one stopped.
    void HandOver(CSeVoiceSource* source);
    // The output of this pass is full.
    bool OutputFull() const { return m_output.data && m_resampler.outputOffset >= m_resampler.framesWanted; }
    const SeAudioFormat& Format() const { return m_format; }

    // The pull of one pass: GetBuffer answers in the render state (SE_DataNeeded asks the source),
    // and ConsumeBuffer takes the source's block from it.
    void GetBuffer(SeVoiceRenderState& state);
    void ConsumeBuffer(SeVoiceRenderState& state);

    // Gives the output of the pass back to the buffer cache.
    void ReleaseBuffer() override;
    // Time passes without output while the voice is virtual: frames at the voice's rate in, frames
    // skipped out; SE_DataReady, or SE_NoMoreData once the source has ended and every frame of it
    // is taken.
    SERESULT SkipFrames(SeUInt32& frames) override;
    // Mode: SeVirtualResume_*.
    void VirtualOn(SeUInt32 mode) override;
    SERESULT VirtualOff(SeUInt32 mode, bool useSeek) override;
    // Drops what is pending and lets the source apply the instance's seek.
    SERESULT Seek() override;

    SeReal32 PlaybackRatio() const { return m_resampler.GetPitchRatio(); }
    const SePitchResampler& Resampler() const { return m_resampler; }
    bool InputEnded() const { return m_inputEnded; }

private:
    void GiveBackInput();
    // The output buffer of this pass, with the start offset's silence placed; false when the cache
    // has none.
    bool EnsureOutput();
    void DropSeekFrames(SeVoiceRenderState& state, bool& done);
    void CopyConsumedMarkers(SeUInt32 from, SeUInt32 count);
    // Moves the frames written so far between the interleaved and the planar layout; false (and
    // nothing moved) when the cache has no second buffer.
    bool ConvertWrittenOutput(bool toInterleaved);
    // The written frames, planar, into the render state; false when they cannot be made planar.
    bool HandOut(SeVoiceRenderState& state);

    SePitchResampler m_resampler;
    SeAudioFormat m_format;
    SeUInt32 m_voiceRate = 0;
    ISeSourceOwner* m_pInstance = nullptr;
    CSeVoiceSource* m_pSource = nullptr;
    SeSampleBuffer m_input; // the source's block, validFrames still to consume
    SeSampleBuffer m_output; // float planes (or interleaved while a 16-bit bypass fills it)
    SeUInt32 m_outputBytes = 0;
    SeUInt32 m_skipPending = 0; // frames a skip took from the source and not yet counted
    bool m_outputInterleaved = false;
    bool m_inputEnded = false;
    bool m_outputPositionRecorded = false;
    bool m_startOffsetPending = true;
};
} // namespace SE
