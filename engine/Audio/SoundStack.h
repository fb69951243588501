#pragma once
// The sound engine and everything it stands on, owned by the audio system: the memory manager, the
// streaming manager with its one blocking device, the sound engine, the music engine, the plug-ins
// and the game's two banks, read from their file package. Start brings them up in that fixed
// order; a step that fails is reported once with the sound engine's result, and the steps that
// need it are skipped, so the game runs on silent. The sound engine reports of itself through
// SoundReports while it runs. Stop tears down, in reverse, only what Start brought up. Main
// thread only.
#include "Platform/Window/Window.h"

#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"

namespace Orlavane {

class SoundStack {
public:
    // Where the banks are looked up, and the language folder of language-specific files.
    static constexpr const char16_t* BasePath = u"./Resources/Audio/";
    static constexpr const char16_t* Language = u"English(US)";
    // The file package of the banks and streamed music, under the base path.
    static constexpr const char16_t* Package = u"Audio.pck";

    SoundStack() = default;
    // Stops what still runs.
    ~SoundStack();
    SoundStack(const SoundStack&) = delete;
    SoundStack& operator=(const SoundStack&) = delete;

    void Start();
    void Stop();

    // Whether the sound engine runs: only then may it be called.
    bool IsRunning() const { return m_soundEngine; }
    // The file-location resolver and streaming hook, for what reads banks and streamed files.
    SE::StreamMgr::CSeFilePackageLowLevelIOBlocking& LowLevelIO() { return m_io; }

private:
    void StartStreaming();
    void StartSoundEngine();
    // Says once in the log when a sound-engine thread runs below the priority it asked for.
    void SayRefusedPriority();
    void StartMusicEngine();
    void RegisterPlugins();
    void LoadBanks();

    // Never shown: the sound engine's output is given its handle.
    Window m_window;
    SE::StreamMgr::CSeFilePackageLowLevelIOBlocking m_io;
    // What Start brought up, and so Stop takes down.
    bool m_memory = false;
    bool m_streamManager = false;
    bool m_device = false;
    bool m_soundEngine = false;
    bool m_musicEngine = false;
};

}
