#pragma once
// The first stage of a voice: owns one media of one playback instance and hands the pipeline
// blocks of sample frames on request, keeps the play position, the loops left, seeks, reports
// markers and positions, and keeps time while the voice is virtual. Audio thread only.
#include "Base/ISePlugin.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeLivePluginParams;
class ISePluginParam;
class ISeSourceOwner;
struct SeVoiceRenderState;

class CSeVoiceSource : public ISeSoftwareCodec
{
public:
    explicit CSeVoiceSource(ISeSourceOwner& owner) : m_owner(owner) {}
    virtual ~CSeVoiceSource() = default;
    CSeVoiceSource(const CSeVoiceSource&) = delete;
    CSeVoiceSource& operator=(const CSeVoiceSource&) = delete;

    // Gives back the block of the last FillBuffer.
    virtual void ReturnBuffer() {}
    // Skips time without output: frames in, frames skipped out; SE_DataReady, or SE_NoMoreData at
    // the end.
    virtual SERESULT SkipFrames(SeUInt32& frames);
    // Mode: SeVirtualResume_*.
    virtual void SuspendForVirtual(SeUInt32 /*mode*/) {}
    virtual SERESULT ResumeFromVirtual(SeUInt32 /*mode*/, bool /*useSeek*/) { return SE_Success; }
    // Seek when the instance has one pending, else SE_Success.
    virtual SERESULT ApplyPendingSeek();
    // SE_Success ready, SE_NotReadyYet not ready yet, any other result a failure.
    virtual SERESULT Prepare() = 0;
    virtual void Close() {}
    // The block goes into the render state's buffer, the status into its status.
    virtual void FillBuffer(SeVoiceRenderState& state) = 0;
    // 0 when it loops forever or is not prepared.
    virtual SeReal64 DurationMs() const { return 0.0; }
    virtual SERESULT EndLooping() = 0;
    virtual ISePluginParam* GetPluginParam() { return nullptr; }
    // Source plug-ins: the copy of the parameters and the effect it follows; null otherwise.
    virtual const CSeLivePluginParams* LiveParams() const { return nullptr; }
    virtual SERESULT Seek() = 0;

    // Prepare until it answers SE_Success (then the source is ready); SE_NotReadyYet: ask again
    // next frame.
    SERESULT StartIfNotReady();
    bool IsReady() const { return m_ready; }
    ISeSourceOwner& Owner() const { return m_owner; }

protected:
    ISeSourceOwner& m_owner;
    bool m_ready = false;
};

} // namespace SE
