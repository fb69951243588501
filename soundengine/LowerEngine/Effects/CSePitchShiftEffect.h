#pragma once

// Shifts the pitch of chosen channels with a two-tap modulated delay line, optionally filters the
// shifted signal with one biquad, and mixes it with the dry signal, in place.

#include "Base/ISePlugin.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/SeBiquad.h"

namespace SE
{
class CSePitchShiftEffect final : public ISeInPlaceEffectPlugin
{
public:
    static constexpr SeUInt32 PluginId = 136;
    static ISePlugin* Create(ISePluginMemAlloc* allocator);

    SERESULT Term(ISePluginMemAlloc* allocator) override;
    SERESULT Reset() override;
    SERESULT DescribePlugin(SePluginInfo& info) override;
    SERESULT Init(ISePluginMemAlloc* allocator, ISeEffectHostContext* context, ISePluginParam* params,
        SeAudioFormat& format) override;
    SERESULT SkipFrames(SeUInt32&) override { return SE_DataReady; }
    void Process(SeSampleBuffer& buffer) override;

    // Tests: the processed speakers, the delay lengths and the first read offset.
    SeUInt32 ProcessedMask() const { return m_processedMask; }
    SeUInt32 DelayLength() const { return m_delayLength; }
    SeUInt32 DelayFrames() const { return m_delayFrames; }
    SeReal32 ReadOffset(SeUInt32 channel) const { return m_lines[channel].readOffset; }

private:
    struct DelayLine
    {
        SeReal32* samples = nullptr;
        SeUInt32 writeIndex = 0;
        SeReal32 readOffset = 0.0f;
        SeBiquadState filter;
    };
    struct DryDelay
    {
        SeReal32* samples = nullptr;
        SeUInt32 index = 0;
    };

    SeUInt32 ChooseChannels(SeUInt32 bufferMask) const;
    SERESULT AllocateLines();
    SERESULT AllocateDryDelays();
    void FreeLines();
    void FreeDryDelays();
    void ReadParameters();
    void ApplyChanges(SeUInt32 bufferMask);
    void RunTail(SeSampleBuffer& buffer);
    void Shift(DelayLine& line, const SeReal32* in, SeReal32* wet, SeUInt32 frames) const;
    void Delay(DryDelay& delay, SeReal32* samples, SeUInt32 frames) const;

    ISePluginMemAlloc* m_allocator = nullptr;
    CSePitchShiftParams* m_params = nullptr;
    bool m_onAuxBus = false;
    SePitchShiftValues m_current;
    SePitchShiftValues m_previous;
    SeReal32 m_sampleRate = 48000.0f;
    SeUInt32 m_formatMask = 0;
    SeUInt32 m_channels = 0;
    SeUInt32 m_processedMask = 0;
    SeUInt32 m_delayFrames = 0; // D: the delay in whole frames
    SeUInt32 m_delayLength = 0; // L: D rounded up to a multiple of 4
    SeUInt32 m_dryLength = 0; // D / 2 rounded down to a multiple of 4
    SeReal32 m_readRate = 0.0f;
    SeBiquadCoefficients m_coefficients;
    DelayLine m_lines[6]; // by plane
    DryDelay m_dry[6];
    SeReal32* m_scratch = nullptr;
    bool m_tailArmed = false;
    SeUInt32 m_tailLeft = 0;
    SeUInt32 m_tailLength = 0;
};
} // namespace SE
