#pragma once

// The platform's audio device (SDL2) seen as a looping ring, and the watch over device arrivals
// and removals.

#include "Platform/ISeAudioRing.h"

#include <atomic>
#include <string>

namespace SE
{
class CSeAudioDevice final : public ISeAudioRing
{
public:
    CSeAudioDevice() = default;
    ~CSeAudioDevice() override;
    CSeAudioDevice(const CSeAudioDevice&) = delete;
    CSeAudioDevice& operator=(const CSeAudioDevice&) = delete;

    SeUInt32 SpeakerChannels() override;
    SERESULT Open(SeUInt32 rate, SeUInt32 channels, SeUInt8* memory, SeUInt32 bytes) override;
    SERESULT Play() override;
    void Close() override;
    bool GetCurrentPosition(SeUInt32& play, SeUInt32& write, SeUInt64& played) override;
    void Lock() override;
    void Unlock() override;

    // Devices may be opened: not under tests unless a driver is named (SDL_AUDIODRIVER), so
    // that no test ever needs a sound card.
    static bool DevicesAllowed();

    // Called by the watch, from SDL's threads.
    void MarkRemoved() { m_removed.store(true, std::memory_order_relaxed); }
    SeUInt32 DeviceId() const { return m_device; }

private:
    static void Callback(void* self, SeUInt8* stream, int length);

    SeUInt32 m_device = 0;
    bool m_subsystemStarted = false;
    SeUInt8* m_memory = nullptr;
    SeUInt32 m_bytes = 0;
    SeUInt32 m_periodBytes = 0;
    std::atomic<SeUInt64> m_played{0}; // written by SDL's audio thread, read by ours
    std::atomic<bool> m_removed{false};
};

namespace SeAudioDeviceWatch
{
// Calls onChange (from any thread) when the default output is another device than at the last
// open (asked of the backend a few times a second, where it names its default), when an output
// device that was not there at the last open arrives, or when an open device is removed.
void Start(void (*onChange)());
void Stop();
// Tests: how the watch learns the default output's name (false: the backend names none); null
// asks SDL. Set before Start.
void SetDefaultOutputQuery(bool (*query)(std::string& name));
} // namespace SeAudioDeviceWatch
} // namespace SE
