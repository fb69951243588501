#pragma once

// The voice's second-order Butterworth low-pass: a value from 0 (off) to 100 (strongest) becomes
// a cutoff, and a change glides over one frame in 8 steps so that it does not click.

#include "Base/SeTypes.h"

namespace SE
{
struct SeSampleBuffer;

// Cutoff in Hz of a low-pass value (0..100); motion paths use their own law.
SeReal32 LowPassCutoffHz(SeReal32 value, bool motion);

class CSeLowPassFilter
{
public:
    static constexpr SeUInt16 NoRamp = 8;
    // Values at or below this cost nothing: the filter is off.
    static constexpr SeReal32 OffValue = 0.1f;

    CSeLowPassFilter() = default;
    ~CSeLowPassFilter() { Term(); }
    CSeLowPassFilter(const CSeLowPassFilter&) = delete;
    CSeLowPassFilter& operator=(const CSeLowPassFilter&) = delete;

    // SE_Success, or SE_InsufficientMemory when the filter memory (4 floats per channel) cannot be had.
    SERESULT Init(SeUInt32 channelMask, bool motion);
    // Zeroes the memory and marks first use: the next change applies at once, without a glide.
    void Reset();
    void Term();
    // The stage's value for this frame; a value that is not a number counts as 0.
    void SetTarget(SeReal32 value);
    // Filters every plane of the buffer in place.
    void Process(SeSampleBuffer& buffer);

    bool IsBypassed() const { return m_bypassed; }
    SeReal32 CurrentValue() const { return m_current; }
    SeUInt16 RampCount() const { return m_rampCount; }

private:
    void ComputeCoefficients(SeReal32 value);
    void FilterFrames(SeSampleBuffer& buffer, SeUInt32 from, SeUInt32 to);

    SeReal32 m_b0 = 1.0f;
    SeReal32 m_b1 = 0.0f;
    SeReal32 m_a1 = 0.0f;
    SeReal32 m_a2 = 0.0f;
    SeReal32 m_current = 0.0f;
    SeReal32 m_target = 0.0f;
    SeUInt16 m_rampCount = NoRamp;
    SeUInt16 m_channelMask = 0;
    bool m_motion = false;
    bool m_bypassed = true;
    bool m_changed = true;
    bool m_firstUse = true;
    SeReal32* m_memory = nullptr; // per channel {x[n-1], x[n-2], y[n-1], y[n-2]}, lower-engine pool
};
} // namespace SE
