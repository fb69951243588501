#pragma once
// An effect of a sound's slot in its voice, between the pitch stage and the filter: the effect's
// own plug-in instance, a copy of its parameters and a host context for the voice. The in-place
// form runs the plug-in on the buffer that passes; the out-of-place form (CSeOutOfPlaceEffectStage)
// lets it consume and produce at rates of its own. Both pass buffers bit-identically while
// bypassed (resetting the plug-in once), keep running after the input ends until the effect's
// tail ends, and pass skips, virtual periods and seeks on. Audio thread under the global lock.
#include "Base/SeAudioFormat.h"
#include "LowerEngine/Plugins/CSeLivePluginParams.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "LowerEngine/Voice/ISeStageInput.h"

namespace SE
{
class CSeEffectObject;
class CSeInsertEffectHostContext;
class ISeEffectPlugin;
class ISeStageInput;
class ISeVoiceOwner;
struct SeVoiceRenderState;

class CSeInsertEffectStage : public ISeStageInput
{
public:
    CSeInsertEffectStage() = default;
    virtual ~CSeInsertEffectStage() { CSeInsertEffectStage::Term(); }
    CSeInsertEffectStage(const CSeInsertEffectStage&) = delete;
    CSeInsertEffectStage& operator=(const CSeInsertEffectStage&) = delete;

    // The stage takes the plug-in (terminated with the stage, or here on failure): 2 without a
    // copy of the effect's parameters, a host context, or when the plug-in refuses Init or Reset.
    virtual SERESULT Init(ISeEffectPlugin* plugin, CSeEffectObject* effect, ISeVoiceOwner* voice, SeUInt32 slot,
        SeAudioFormat& format, ISeStageInput* input);
    virtual void Term();

    // The slot's bypass, or the instance's bypass of all its effects, for this pass.
    void SetBypass(bool bypass) { m_bypassed = bypass; }
    bool IsBypassed() const { return m_bypassed; }
    bool InputEnded() const { return m_inputEnded; }
    SeUInt32 Slot() const { return m_slot; }
    SeUniqueID EffectID() const { return m_effectId; }

    // The pull: GetBuffer answers SE_DataNeeded to have the voice pull the input, then ConsumeBuffer takes it.
    virtual void GetBuffer(SeVoiceRenderState& state);
    virtual void ConsumeBuffer(SeVoiceRenderState& state);
    void ReleaseBuffer() override;
    SERESULT SkipFrames(SeUInt32& frames) override;
    // Mode: SeVirtualResume_*.
    void VirtualOn(SeUInt32 mode) override;
    SERESULT VirtualOff(SeUInt32 mode, bool useSeek) override;
    SERESULT Seek() override;
    // The stage before, after the one there was recreated.
    void SetInput(ISeStageInput* input) { m_pInput = input; }
    // Before a stage of the chain is replaced: input kept from an earlier pass goes back to the
    // stage before; true when there was some.
    virtual bool DropPendingInput() { return false; }

    // The voice's next source took over: the stage plays for its instance from now on.
    void SetVoice(ISeVoiceOwner* voice);
    // The plug-in's copy of the effect's parameters, following its curves for the voice's object.
    const CSeLivePluginParams& Params() const { return m_params; }

protected:
    // The plug-in is reset on the first bypassed pass only.
    void ResetOnceBypassed();
    ISeEffectPlugin* Plugin() const { return m_pPlugin; }
    ISeStageInput* Input() const { return m_pInput; }
    ISeVoiceOwner* Voice() const { return m_pVoice; }
    SeUInt32 ChannelMask() const { return m_channelMask; }

    bool m_inputEnded = false;
    bool m_bypassed = false;
    bool m_bypassedLastPass = false;

private:
    void FreeOwnBuffer();

    ISeStageInput* m_pInput = nullptr;
    ISeVoiceOwner* m_pVoice = nullptr;
    CSeInsertEffectHostContext* m_pContext = nullptr;
    CSeLivePluginParams m_params;
    ISeEffectPlugin* m_pPlugin = nullptr;
    SeUniqueID m_effectId = 0;
    SeUInt32 m_slot = 0;
    SeUInt32 m_channelMask = 0;
    // The buffer the plug-in fills alone once the input has ended.
    SeSampleBuffer m_own;
    SeUInt32 m_ownBytes = 0;
};
} // namespace SE
