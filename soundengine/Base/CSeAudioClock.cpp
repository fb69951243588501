#include "Base/CSeAudioClock.h"

namespace SE
{
std::atomic<SeUInt32> CSeAudioClock::s_sampleRate{48000};
std::atomic<SeUInt32> CSeAudioClock::s_audioThreadId{0};
std::atomic<bool> CSeAudioClock::s_running{false};
std::atomic<SeUInt32> CSeAudioClock::s_frameCounter{0};
std::atomic<SeUInt32> CSeAudioClock::s_commandSequence{0};

void CSeAudioClock::Start()
{
    s_frameCounter.store(0, std::memory_order_release);
    s_running.store(true, std::memory_order_release);
}

void CSeAudioClock::Stop()
{
    s_running.store(false, std::memory_order_release);
    s_frameCounter.store(0, std::memory_order_release);
}
} // namespace SE
