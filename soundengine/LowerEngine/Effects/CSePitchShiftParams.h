#pragma once

// The pitch shifter's eleven parameters, read from a 38-byte bank block or set one by one, with a
// bit per parameter saying it changed since the effect last looked.

#include "Base/ISePlugin.h"

namespace SE
{
enum SePitchShiftParamID : SePluginParamID
{
    SePitchShift_InputConfig =
        0, // 0 all but the LFE, 1 centre, 2 front pair, 3 front three, 4 front and back pairs, 5 all five
    SePitchShift_ProcessLfe = 1,
    SePitchShift_SyncDry = 2,
    SePitchShift_DryLevel = 3, // dB, held linear
    SePitchShift_WetLevel = 4, // dB, held linear
    SePitchShift_DelayTime = 5, // ms, 1 .. 1000
    SePitchShift_Pitch = 6, // cents, held as a ratio
    SePitchShift_FilterType = 7, // SeBiquadType
    SePitchShift_FilterGain = 8, // dB
    SePitchShift_FilterFrequency = 9, // Hz, at least 1
    SePitchShift_FilterQ = 10, // at least 0.01
};

struct SePitchShiftValues
{
    SeUInt32 inputConfig = 0;
    bool processLfe = false;
    bool syncDry = false;
    SeReal32 dryLevel = 1.0f;
    SeReal32 wetLevel = 1.0f;
    SeReal32 delayMs = 50.0f;
    SeReal32 pitchRatio = 1.0f;
    SeUInt32 filterType = 0;
    SeReal32 filterGain = 1.0f;
    SeReal32 filterFrequency = 1000.0f;
    SeReal32 filterQ = 1.0f;
};

inline constexpr SeUInt32 SE_PITCH_SHIFT_BLOCK_SIZE = 38;
inline constexpr SeUInt16 SE_PITCH_SHIFT_ALL_CHANGED = 0x7FF;

class CSePitchShiftParams final : public ISePluginParam
{
public:
    static ISePluginParam* Create(ISePluginMemAlloc* allocator);

    SERESULT SetParameter(SePluginParamID id, const void* value, SeUInt32 size) override;
    ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) override;
    SERESULT Init(ISePluginMemAlloc* allocator, const void* block, SeUInt32 size) override;
    SERESULT Term(ISePluginMemAlloc* allocator) override;
    // A block shorter than 38 bytes leaves every value at its default and answers SE_InvalidParameter.
    SERESULT SetParameterBlock(const void* block, SeUInt32 size) override;

    const SePitchShiftValues& Values() const { return m_values; }
    SeUInt16 ChangedBits() const { return m_changed; }
    void ClearChangedBits() { m_changed = 0; }

private:
    SePitchShiftValues m_values;
    SeUInt16 m_changed = SE_PITCH_SHIFT_ALL_CHANGED;
};
} // namespace SE
