#pragma once
// OpenAL Soft's loopback device, the peer the sound engine's benchmarks render against: stereo
// float at 48 kHz with room for the mono sources asked, its context current while it lives.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

class OpenalLoopback
{
public:
    explicit OpenalLoopback(ALCint monoSources)
    {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!IsOpen())
            return;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
            ALC_FREQUENCY, 48000, ALC_MONO_SOURCES, monoSources, 0};
        m_context = alcCreateContext(m_device, attributes);
        alcMakeContextCurrent(m_context);
    }
    ~OpenalLoopback()
    {
        if (m_context)
        {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device)
            alcCloseDevice(m_device);
    }
    OpenalLoopback(const OpenalLoopback&) = delete;
    OpenalLoopback& operator=(const OpenalLoopback&) = delete;

    // False without OpenAL Soft's loopback extension.
    bool IsOpen() const { return m_device && m_render; }
    bool HasContext() const { return m_context != nullptr; }
    // Mixes the next frames of the sources playing into the stereo buffer.
    void Render(float* interleaved, ALCsizei frames) { m_render(m_device, interleaved, frames); }

private:
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};
