#pragma once
// For audio tests: an engine whose one system is Audio, over a scratch data tree whose banks the
// test writes into "Resources/Audio/" (each event a tone of its own pitch), with the sound engine's
// mix going to a WAV file in step mode, so that each test frame renders exactly one buffer.
#include "../Engine/EngineTestSupport.h"
#include "GameToneBanks.h"
#include "RenderedWav.h"

#include "Audio/Audio.h"
#include "Engine/Engine.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "Memory/SeMemoryMgr.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The default events: "Play_goal" 1000 Hz, "BeginMusic" 500 Hz, "Jump" 1500 Hz, and the 3D
// "Spatial" 750 Hz.
std::vector<SE::Tools::GameTone> DefaultToneEvents();

class AudioTest : public EngineRuntimeTest {
protected:
    AudioTest();
    ~AudioTest() override;

    // Where the banks go.
    std::filesystem::path AudioDir() const { return m_dir.Path() / "Resources/Audio"; }
    // Builds the engine and starts its systems as the program does.
    void StartAudio();
    Orlavane::Audio& GetAudio() { return *Systems().GetSystem<Orlavane::Audio>(); }
    // Samples in one buffer of the mix.
    static constexpr std::size_t FrameLength = 1024;

    // One game frame: the clocks step by one buffer's length, every listed system updates (the
    // audio system closing the sound engine's frame), then exactly one buffer is rendered.
    bool Frame();
    bool Frames(int count);
    // Shuts the systems down (which closes the mix) and reads it.
    RenderedWav StopAndReadMix();
    // Sends a global message on the engine.
    template <typename... Args>
    void SendGlobal(const char* name, Args... args)
    {
        Orlavane::GetMessager(m_engine.get())->Send(Orlavane::StringRange(name), args...);
    }

    static std::string s_mixPath;
    // Channels of the mix: 3 stereo, 63 for 5.1.
    static SE::SeUInt32 s_channelMask;
    // When set, the output cannot be opened and the sound engine fails to start.
    static bool s_failOutput;

private:
    static SE::CSeAudioOutput* MakeOutput(const SE::SePlatformInitSettings&);
    bool m_stopped = false;
    Orlavane::u64 m_counter = 1;
};
