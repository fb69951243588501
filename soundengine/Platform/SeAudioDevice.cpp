#include "Platform/SeAudioDevice.h"

#include "Platform/CSeThread.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace SE
{
namespace
{
constexpr Uint16 DevicePeriodFrames = 512;
// SDL reports no switch of the default output: the watch asks for it this often.
constexpr std::chrono::milliseconds DefaultPollInterval{200};

bool QueryDefaultOutput(std::string& name)
{
    char* found = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&found, &spec, 0) != 0)
        return false;
    name = found ? found : "";
    SDL_free(found);
    return true;
}

// Open devices, the output names known at the last open and the default output then, shared
// with SDL's threads and the watch's own.
struct WatchState
{
    std::mutex lock;
    std::set<CSeAudioDevice*> devices;
    std::set<std::string> knownOutputs;
    std::string defaultOutput;
    bool (*queryDefault)(std::string&) = &QueryDefaultOutput;
    void (*onChange)() = nullptr;
    bool started = false;
    CSeThread poller;
    std::condition_variable wake;
    bool stopping = false;
};

WatchState& Watch()
{
    static WatchState state;
    return state;
}

// True when the backend names its default output.
bool RememberOutputs()
{
    std::set<std::string> names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0))
            names.insert(name);
    std::string defaultOutput;
    const bool named = Watch().queryDefault(defaultOutput);
    std::lock_guard<std::mutex> guard(Watch().lock);
    Watch().knownOutputs = std::move(names);
    if (named)
        Watch().defaultOutput = std::move(defaultOutput);
    return named;
}

void PollDefaultOutput(void*)
{
    WatchState& watch = Watch();
    std::unique_lock<std::mutex> guard(watch.lock);
    while (!watch.wake.wait_for(guard, DefaultPollInterval, [&] { return watch.stopping; }))
    {
        guard.unlock();
        std::string name;
        const bool named = watch.queryDefault(name);
        guard.lock();
        if (!named || name == watch.defaultOutput)
            continue;
        watch.defaultOutput = std::move(name);
        void (*onChange)() = watch.onChange;
        guard.unlock();
        if (onChange)
            onChange();
        guard.lock();
    }
}

int OnEvent(void*, SDL_Event* event)
{
    if (event->type != SDL_AUDIODEVICEADDED && event->type != SDL_AUDIODEVICEREMOVED)
        return 0;
    if (event->adevice.iscapture)
        return 0;
    const char* added = event->type == SDL_AUDIODEVICEADDED
        ? SDL_GetAudioDeviceName(static_cast<int>(event->adevice.which), 0)
        : nullptr;
    bool changed = false;
    void (*onChange)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(Watch().lock);
        if (added)
            changed = Watch().knownOutputs.insert(added).second;
        if (event->type == SDL_AUDIODEVICEREMOVED)
            for (CSeAudioDevice* device : Watch().devices)
                if (device->DeviceId() == event->adevice.which)
                {
                    device->MarkRemoved();
                    changed = true;
                }
        if (changed)
            onChange = Watch().onChange;
    }
    if (onChange)
        onChange();
    return 0;
}

bool StartSubsystem()
{
    return SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_AUDIO) == 0;
}

void StopSubsystem()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
}
} // namespace

bool CSeAudioDevice::DevicesAllowed()
{
    return !std::getenv("LF_TEST") || std::getenv("SDL_AUDIODRIVER");
}

CSeAudioDevice::~CSeAudioDevice()
{
    Close();
}

SeUInt32 CSeAudioDevice::SpeakerChannels()
{
    if (!DevicesAllowed() || !StartSubsystem())
        return 0;
    SDL_AudioSpec spec{};
    char* name = nullptr;
    const SeUInt32 channels = SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 ? spec.channels : 0;
    SDL_free(name);
    StopSubsystem();
    return channels;
}

SERESULT CSeAudioDevice::Open(SeUInt32 rate, SeUInt32 channels, SeUInt8* memory, SeUInt32 bytes)
{
    Close();
    if (!DevicesAllowed() || !StartSubsystem())
        return SE_Fail;
    m_subsystemStarted = true;

    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = DevicePeriodFrames;
    want.callback = &CSeAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_memory = memory;
    m_bytes = bytes;
    m_played.store(0);
    m_removed.store(false);
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    // A device that would mix 5.1 down (or up) by itself is a refusal: the caller retries stereo.
    if (m_device == 0 || have.channels != channels)
    {
        Close();
        return SE_Fail;
    }
    m_periodBytes = std::min<SeUInt32>(have.samples * 2u * channels, bytes);
    RememberOutputs();
    std::lock_guard<std::mutex> guard(Watch().lock);
    Watch().devices.insert(this);
    return SE_Success;
}

SERESULT CSeAudioDevice::Play()
{
    if (m_device == 0)
        return SE_Fail;
    SDL_PauseAudioDevice(m_device, 0);
    return SE_Success;
}

void CSeAudioDevice::Close()
{
    if (m_device != 0)
    {
        {
            std::lock_guard<std::mutex> guard(Watch().lock);
            Watch().devices.erase(this);
        }
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_subsystemStarted)
    {
        StopSubsystem();
        m_subsystemStarted = false;
    }
    m_memory = nullptr;
}

bool CSeAudioDevice::GetCurrentPosition(SeUInt32& play, SeUInt32& write, SeUInt64& played)
{
    if (m_device == 0 || m_removed.load(std::memory_order_relaxed)
        || SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED)
        return false;
    played = m_played.load(std::memory_order_relaxed);
    play = static_cast<SeUInt32>(played % m_bytes);
    write = (play + m_periodBytes) % m_bytes;
    return true;
}

// SDL calls the callback under the same lock: a held device plays nothing.
void CSeAudioDevice::Lock()
{
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
}

void CSeAudioDevice::Unlock()
{
    if (m_device != 0)
        SDL_UnlockAudioDevice(m_device);
}

void CSeAudioDevice::Callback(void* self, SeUInt8* stream, int length)
{
    CSeAudioDevice* device = static_cast<CSeAudioDevice*>(self);
    const SeUInt64 played = device->m_played.load(std::memory_order_relaxed);
    SeUInt32 play = static_cast<SeUInt32>(played % device->m_bytes);
    SeUInt32 left = static_cast<SeUInt32>(length);
    while (left > 0)
    {
        const SeUInt32 run = std::min(left, device->m_bytes - play);
        std::memcpy(stream, device->m_memory + play, run);
        // What was played turns to silence, so a starved ring plays zeros instead of old frames.
        std::memset(device->m_memory + play, 0, run);
        stream += run;
        left -= run;
        play = (play + run) % device->m_bytes;
    }
    device->m_played.store(played + static_cast<SeUInt32>(length), std::memory_order_relaxed);
}

namespace SeAudioDeviceWatch
{
void Start(void (*onChange)())
{
    if (!CSeAudioDevice::DevicesAllowed() || Watch().started || !StartSubsystem())
        return;
    const bool defaultNamed = RememberOutputs();
    {
        std::lock_guard<std::mutex> guard(Watch().lock);
        Watch().onChange = onChange;
        Watch().stopping = false;
    }
    SDL_AddEventWatch(&OnEvent, nullptr);
    // Without a poller a switch of the default alone goes unseen.
    if (defaultNamed)
        Watch().poller.Start(&PollDefaultOutput, nullptr, "SE::DeviceWatch", SeThreadProperties{});
    Watch().started = true;
}

void Stop()
{
    if (!Watch().started)
        return;
    {
        std::lock_guard<std::mutex> guard(Watch().lock);
        Watch().stopping = true;
    }
    Watch().wake.notify_all();
    Watch().poller.Join();
    SDL_DelEventWatch(&OnEvent, nullptr);
    {
        std::lock_guard<std::mutex> guard(Watch().lock);
        Watch().onChange = nullptr;
    }
    StopSubsystem();
    Watch().started = false;
}

void SetDefaultOutputQuery(bool (*query)(std::string& name))
{
    Watch().queryDefault = query ? query : &QueryDefaultOutput;
}
} // namespace SeAudioDeviceWatch
} // namespace SE
