#include "AudioTestSupport.h"

#include "BankItems.h"
#include "BankWriter.h"
#include "ToneBank.h"

#include "Memory/SeNew.h"

using namespace SE;
using namespace SE::Tools;

std::string AudioTest::s_mixPath;
SeUInt32 AudioTest::s_channelMask = 3;
bool AudioTest::s_failOutput = false;

namespace {

constexpr uint32_t MasterBus = 0x100;

}

std::vector<ToneEvent> DefaultToneEvents()
{
    return {{"Play_goal", 1000.0}, {"BeginMusic", 500.0}, {"Jump", 1500.0}, {"Spatial", 750.0, true}};
}

void WriteToneBanks(const std::filesystem::path& dir, const std::vector<ToneEvent>& events)
{
    std::filesystem::create_directories(dir);
    BankDescription init;
    init.bankId = SoundEngine::GetIDFromString("Init");
    init.items = {BankItems::Bus(MasterBus)};
    BankWriter::WriteFile(init, dir / "Init.bnk");
    if (events.empty())
        return;

    BankDescription bank;
    bank.bankId = SoundEngine::GetIDFromString("TestBank");
    uint32_t next = 1;
    for (const ToneEvent& event : events) {
        const uint32_t media = 0x1000 + next, sound = 0x2000 + next, action = 0x3000 + next;
        ++next;
        WavDescription wav = ToneDescription(event.frequency);
        BankNodeParams params;
        params.outputBusId = MasterBus;
        params.positioning.overridesParent = true;
        if (event.spatial) {
            params.positioning.is3D = true;
            params.positioning.kind = 3;
            params.positioning.spatialize = true;
        }
        BankSourceRecord source = BankItems::InBankSource(media, bank.bankId);
        source.pluginId = BankItems::PcmCodec;
        bank.media.push_back({media, WriteWav(wav)});
        bank.items.push_back(BankItems::Sound(sound, source, params));
        bank.items.push_back(BankItems::PlayAction(action, sound));
        bank.items.push_back(BankWriter::EventItem(SoundEngine::GetIDFromString(event.name.c_str()), {action}));
    }
    BankWriter::WriteFile(bank, dir / "TestBank.bnk");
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
    GetAudio().Update();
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

RenderedWavFile AudioTest::StopAndReadMix()
{
    Systems().ShutdownAll();
    m_stopped = true;
    return RenderedWavFile::Read(s_mixPath);
}
