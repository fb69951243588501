#pragma once

// A phase vocoder over real FFTs (KISS FFT): analysis frames of N samples a quarter window apart,
// interpolated in magnitude and advanced in phase, resynthesised by overlap-add. All channels move
// in step; every buffer is allocated at Init.

#include "Base/ISePlugin.h"

struct kiss_fftr_state;

namespace SE
{
struct SeSampleBuffer;

class CSeVocoder
{
public:
    // A power of two in 256 .. 8192.
    static bool IsValidWindow(SeUInt32 size);

    // 52 when any buffer cannot be had (everything already taken is given back).
    SERESULT Init(ISePluginMemAlloc* allocator, SeUInt32 channels, SeUInt32 windowSize);
    void Term();
    // Rings emptied, frames invalid, accumulators and the analysis position 0, phases re-locked.
    void Reset();
    // The next synthesis frame takes the newer analysis frame's phases.
    void RelockPhases() { m_relock = true; }

    // Consumes input frames from inputOffset (validFrames of them are there; the count left is
    // written back) and appends output frames; 45 output full, 17 input ended and all drained,
    // 43 more input needed. Stretch in percent.
    SERESULT Run(
        SeSampleBuffer& input, SeUInt32 inputOffset, bool inputEnded, SeSampleBuffer& output, SeReal32 stretch);

    SeUInt32 WindowSize() const { return m_size; }
    bool IsReady() const { return m_channelMemory[0] != nullptr; }

private:
    struct Channel
    {
        SeReal32* input; // N + N/4, oldest first
        SeReal32* overlap; // N: the overlap-add sum, its first quarter finished after each frame
        SeReal32* done; // N: finished samples waiting for room in the output
        SeReal32* magnitude[2];
        SeReal32* phase[2];
        SeReal32* synthesis; // magnitudes of the pending synthesis frame
        SeReal32* phaseSum;
    };

    SeUInt32 Bins() const { return m_size / 2 + 1; }
    SeUInt32 Hop() const { return m_size / 4; }
    SeReal32 Window(SeUInt32 k) const { return k < m_size / 2 ? m_window[k] : m_window[m_size - 1 - k]; }
    void Analyse(SeUInt32 slot);
    void PrepareSynthesis();
    void Synthesise();
    void Advance(SeReal32 stretch);
    void DropInput(SeUInt32 samples);

    ISePluginMemAlloc* m_allocator = nullptr;
    SeUInt32 m_channels = 0;
    SeUInt32 m_size = 0;
    kiss_fftr_state* m_forward = nullptr;
    kiss_fftr_state* m_inverse = nullptr;
    SeReal32* m_window = nullptr; // the first N/2 values of the square-root Hann window
    SeReal32 m_energy = 0.0f; // the full window's sum of squares
    SeReal32* m_time = nullptr; // N samples
    void* m_bins = nullptr; // N/2 + 1 complex values
    void* m_channelMemory[6] = {};
    Channel m_channel[6] = {};

    SeUInt32 m_inputCount = 0;
    bool m_valid[2] = {};
    SeUInt32 m_older = 0;
    bool m_synthesisPending = false;
    SeUInt32 m_doneStart = 0;
    SeUInt32 m_doneCount = 0;
    SeReal32 m_position = 0.0f; // u: between the older and the newer analysis frame
    SeUInt32 m_discard = 0;
    bool m_relock = true;
    bool m_flushed = false;
};
} // namespace SE
