#include "AudioTestSupport.h"

#include "GameObject/TimeSpace.h"

#include "Memory/SeNew.h"

using namespace SE;
using namespace SE::Tools;

std::string AudioTest::s_mixPath;
SeUInt32 AudioTest::s_channelMask = 3;
bool AudioTest::s_failOutput = false;

std::vector<GameTone> DefaultToneEvents()
{
    return {{"Play_goal", 1000.0}, {"BeginMusic", 500.0}, {"Jump", 1500.0}, {"Spatial", 750.0, true}};
}

AudioTest::AudioTest()
{
    WriteSystems("Audio");
    WriteSystem("Audio", "");
    s_mixPath = (m_dir / "mix.wav").string();
    s_channelMask = 3;
    s_failOutput = false;
    LEngine::SetOutputFactory(&MakeOutput);
}

AudioTest::~AudioTest()
{
    if (m_engine && !m_stopped)
        Systems().ShutdownAll();
    m_engine.reset();
    LEngine::SetOutputFactory(nullptr);
}

CSeAudioOutput* AudioTest::MakeOutput(const SePlatformInitSettings&)
{
    const std::string path = s_failOutput ? "/nonexistent-folder/mix.wav" : s_mixPath;
    return SeNew<CSeFileOutput>(
        g_LEngineDefaultPoolId, path.c_str(), s_channelMask, CSeAudioClock::SampleRate(), false);
}

void AudioTest::StartAudio()
{
    Start();
    Systems().InitializeAll();
}

bool AudioTest::Frame()
{
    // The clocks step by one buffer's length, as the program steps them before its systems run.
    m_counter += FrameLength;
    Orlavane::Array<Orlavane::TimeSpace*>& clocks = m_engine->GetTimeSpaces();
    for (std::size_t i = 0; i < clocks.Size(); ++i)
        clocks[i]->Update(m_counter, CSeAudioClock::SampleRate());
    Systems().Update();
    if (!SoundEngine::IsInitialized())
        return true;
    const SeUInt32 target = CSeAudioClock::FrameCounter() + 1;
    static_cast<CSeFileOutput*>(LEngine::CurrentOutput())->Grant(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CSeAudioClock::FrameCounter() < target) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool AudioTest::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        if (!Frame())
            return false;
    return true;
}

RenderedWav AudioTest::StopAndReadMix()
{
    Systems().ShutdownAll();
    m_stopped = true;
    return RenderedWav::Read(s_mixPath);
}
