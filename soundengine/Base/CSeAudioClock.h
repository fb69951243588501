#pragma once

// The audio thread's clock, read by every layer: which thread is the audio thread, how many frames
// it has rendered, the output's frame length and rate, and the sequence that stamps lower-engine
// commands.

#include "Base/SeTypes.h"

#include <atomic>

namespace SE
{
class CSeAudioClock
{
public:
    // Samples in one audio frame: the buffer rendered per frame, and the unit of frame counters.
    static constexpr SeUInt32 FrameLength = 1024;

    // The output's sample rate, set by the lower engine at start; 48000 until then.
    static SeUInt32 SampleRate() { return s_sampleRate.load(std::memory_order_relaxed); }
    static void SetSampleRate(SeUInt32 rate) { s_sampleRate.store(rate, std::memory_order_relaxed); }
    // Samples one frame renders for a voice: motion voices run at 375 Hz, 384000 / rate samples of
    // theirs per audio frame.
    static SeUInt32 VoiceFrameLength(bool motion) { return motion ? 384000 / SampleRate() : FrameLength; }

    // The audio thread's id while it runs, else 0.
    static SeUInt32 AudioThreadId() { return s_audioThreadId.load(std::memory_order_acquire); }
    static void SetAudioThreadId(SeUInt32 id) { s_audioThreadId.store(id, std::memory_order_release); }

    // Whether the audio frame loop exists: from its making (frame 0) until its end (frame 0 again).
    static bool Running() { return s_running.load(std::memory_order_acquire); }
    static void Start();
    static void Stop();
    // Frames rendered since the loop was made; the audio thread stores each frame once rendered.
    static SeUInt32 FrameCounter() { return s_frameCounter.load(std::memory_order_acquire); }
    static void SetFrameCounter(SeUInt32 frame) { s_frameCounter.store(frame, std::memory_order_release); }

    // Incremented after every executed message and delayed action; stamps lower-engine commands.
    static SeUInt32 CommandSequence() { return s_commandSequence.load(std::memory_order_relaxed); }
    static void NextCommand() { s_commandSequence.fetch_add(1, std::memory_order_relaxed); }

private:
    static std::atomic<SeUInt32> s_sampleRate;
    static std::atomic<SeUInt32> s_audioThreadId;
    static std::atomic<bool> s_running;
    static std::atomic<SeUInt32> s_frameCounter;
    static std::atomic<SeUInt32> s_commandSequence;
};
} // namespace SE
