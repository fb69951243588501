#pragma once

// Changes the duration of a voice's sound without changing its pitch (a phase vocoder), out of
// place: it consumes input frames and produces output frames at its own rate.

#include "Base/ISePlugin.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "LowerEngine/Effects/CSeVocoder.h"

namespace SE
{
class CSeTimeStretchEffect final : public ISeOutOfPlaceEffectPlugin
{
public:
    static constexpr SeUInt32 PluginId = 130;
    static constexpr SeUInt32 DefaultWindow = 2048;
    static ISePlugin* Create(ISePluginMemAlloc* allocator);

    SERESULT Term(ISePluginMemAlloc* allocator) override;
    SERESULT Reset() override;
    SERESULT DescribePlugin(SePluginInfo& info) override;
    SERESULT Init(ISePluginMemAlloc* allocator, ISeEffectHostContext* context, ISePluginParam* params,
        SeAudioFormat& format) override;
    // Answers the input frames a skip of frames output frames needs.
    SERESULT SkipFrames(SeUInt32& frames) override;
    void Process(SeSampleBuffer& input, SeUInt32 inputOffset, SeSampleBuffer& output) override;

    // The stretch in effect: the parameter plus the random offset, within 25 .. 1600 percent (a
    // value that is not a number counts as 100).
    SeReal32 EffectiveStretch() const;
    SeUInt32 WindowSize() const { return m_vocoder.WindowSize(); }
    SeReal32 RandomOffset() const { return m_randomOffset; }

private:
    void PassThrough(SeSampleBuffer& input, SeUInt32 inputOffset, SeSampleBuffer& output);
    void ApplyGain(SeSampleBuffer& output);

    ISePluginMemAlloc* m_allocator = nullptr;
    CSeTimeStretchParams* m_params = nullptr;
    SeUInt32 m_channels = 0;
    SeUInt32 m_sampleRate = 0;
    SeTimeStretchValues m_current;
    SeTimeStretchValues m_previous;
    SeReal32 m_previousStretch = 0.0f;
    SeReal32 m_randomOffset = 0.0f;
    SeReal32 m_skipAccumulator = 0.0f;
    bool m_unityArmed = false;
    SeUInt32 m_unityCount = 0;
    CSeVocoder m_vocoder;
};
} // namespace SE
