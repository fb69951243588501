#pragma once
// A started engine whose banks are written to files and read through the streaming manager, whose
// audio thread renders exactly the frames a test grants (the file output in step mode), and whose
// voices are the recording ones: every command, bus call and voice frame is logged, and a script
// makes voices report.
#include "../Api/EngineStart.h"
#include "../Api/EngineTestSupport.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "BankItems.h"
#include "BankWriter.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/CSeRecordedVoice.h"
#include "LowerEngine/ISeLEngineRecorder.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineCommands.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "Objects/CSeRegisteredObj.h"
#include "Platform/SeRandom.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the recording lower engine saw.
struct RecordedCommand
{
    SE::SeUInt32 frame;
    SE::CSePlaybackInstance* instance;
    SE::SeUniqueID sound;
    SE::SeUInt32 command;
    SE::SeReal32 value;
    SE::SeInt32 startOffset;
};

struct RecordedBusCall
{
    SE::SeUInt32 frame;
    SE::SeLEngineBusCall call;
    SE::SeUniqueID bus;
    SE::SeReal32 value;
    SE::SeUInt32 bits;
    SE::SeUInt32 mask;
};

// One voice in one frame, with its instance's parameters as the voice would use them.
struct RecordedVoiceFrame
{
    SE::SeUInt32 frame;
    SE::CSePlaybackInstance* instance;
    SE::SeUniqueID sound;
    SE::SeGameObjectID gameObj;
    SE::SeReal32 volume;
    SE::SeReal32 gain;
    SE::SeReal32 busVoiceVolume;
    bool paused;
};

// What a script makes a voice report in a frame.
enum class VoiceReport
{
    Ending,
    Stopped,
    Destroyed,
    Failed,
};

class LEngineLog : public SE::ISeLEngineRecorder
{
public:
    void OnCommand(SE::ISeVoiceOwner* owner, SE::SeUInt32 command, SE::SeReal32 value) override
    {
        auto* instance = static_cast<SE::CSePlaybackInstance*>(owner);
        std::lock_guard<std::mutex> guard(m_mutex);
        commands.push_back({Frame(), instance, instance->Sound()->ID(), command, value, instance->StartOffset()});
    }
    void OnBusCall(SE::SeLEngineBusCall call, SE::SeUniqueID bus, SE::SeReal32 value, SE::SeUInt32 bits,
        SE::SeUInt32 mask) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        busCalls.push_back({Frame(), call, bus, value, bits, mask});
    }
    void OnVoiceFrame(SE::CSeRecordedVoice& voice) override
    {
        auto* instance = static_cast<SE::CSePlaybackInstance*>(voice.Instance());
        std::lock_guard<std::mutex> guard(m_mutex);
        frames.push_back(
            {Frame(), instance, instance->Sound()->ID(), instance->GameObj() ? instance->GameObj()->ID() : 0,
                instance->Volume(), instance->Gain(), instance->GetBusVoiceVolume(), voice.IsPaused()});
        for (auto it = m_script.begin(); it != m_script.end();)
        {
            if (it->sound != instance->Sound()->ID() || Frame() < it->frame)
            {
                ++it;
                continue;
            }
            switch (it->report)
            {
            case VoiceReport::Ending:
                voice.ReportEnding(it->value);
                break;
            case VoiceReport::Stopped:
                voice.ReportStopped();
                break;
            case VoiceReport::Destroyed:
                voice.Destroy(false);
                break;
            case VoiceReport::Failed:
                voice.Destroy(true);
                break;
            }
            it = m_script.erase(it);
        }
    }

    // Makes the voices of a sound report, from the frame given on.
    void Script(SE::SeUniqueID sound, VoiceReport report, SE::SeUInt32 fromFrame = 0, SE::SeReal32 value = 0.0f)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_script.push_back({sound, report, fromFrame, value});
    }

    std::vector<RecordedCommand> Commands(SE::SeUniqueID sound = 0)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<RecordedCommand> out;
        for (const RecordedCommand& c : commands)
            if (sound == 0 || c.sound == sound)
                out.push_back(c);
        return out;
    }
    std::vector<RecordedBusCall> BusCalls()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return busCalls;
    }
    std::vector<RecordedVoiceFrame> Frames(SE::SeUniqueID sound = 0)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<RecordedVoiceFrame> out;
        for (const RecordedVoiceFrame& f : frames)
            if (sound == 0 || f.sound == sound)
                out.push_back(f);
        return out;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        commands.clear();
        busCalls.clear();
        frames.clear();
    }

private:
    struct ScriptItem
    {
        SE::SeUniqueID sound;
        VoiceReport report;
        SE::SeUInt32 frame;
        SE::SeReal32 value;
    };

    static SE::SeUInt32 Frame() { return SE::g_pEventMgr ? SE::CSeAudioClock::FrameCounter() : 0; }

    std::mutex m_mutex;
    std::vector<RecordedCommand> commands;
    std::vector<RecordedBusCall> busCalls;
    std::vector<RecordedVoiceFrame> frames;
    std::vector<ScriptItem> m_script;
};

// The game's low-level I/O, recording where each read began and how many bytes it asked for.
class RecordingLowLevelIO : public SE::StreamMgr::CSeFilePackageLowLevelIOBlocking
{
public:
    struct ReadRecord
    {
        SE::SeUInt64 position;
        SE::SeUInt32 size;
    };

    SE::SERESULT Read(SE::SeFileDesc& desc, const SE::SeHookHeuristics& heuristics, void* buffer,
        SE::SeHookTransfer& transfer) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_reads.push_back({transfer.uFilePosition, transfer.uRequestedSize});
        }
        return SE::StreamMgr::CSeFilePackageLowLevelIOBlocking::Read(desc, heuristics, buffer, transfer);
    }
    std::vector<ReadRecord> Reads()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_reads;
    }
    void ClearReads()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_reads.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<ReadRecord> m_reads;
};

class HierarchyTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    // Starts the engine; the platform setting picks 48000 Hz (0) or 24000 Hz (1).
    void Start(SE::SeUInt32 sampleRateSelector = 0, SE::SeUInt32 defaultPoolSize = 4 * 1024 * 1024)
    {
        s_wavPath = (m_dir / "mix.wav").string();
        SE::LEngine::SetOutputFactory(&MakeOutput);
        SE::SePlatformInitSettings platform;
        SE::SoundEngine::GetDefaultPlatformInitSettings(platform);
        platform.sampleRateSelector = sampleRateSelector;
        m_engine.io = &m_io;
        m_engine.folder = m_dir.Path().string() + "/";
        m_engine.defaultPoolSize = defaultPoolSize;
        m_engine.Start(&platform);
        if (HasFatalFailure())
            return;
        SE::LEngine::SetRecorder(&m_log);
        ASSERT_EQ(SE::SoundEngine::RegisterGlobalCallback(&SeedOnce), SE::SE_Success);
        s_seeded = false;
        Pump(1);
        m_started = true;
    }

    void Stop()
    {
        if (!m_started)
            return;
        m_started = false;
        m_engine.Stop();
        SE::LEngine::SetRecorder(nullptr);
        SE::LEngine::SetOutputFactory(nullptr);
    }

    // Writes the bank as "<name>.bnk" and loads it by name: the load's result.
    SE::SERESULT Load(const std::string& name, SE::Tools::BankDescription bank)
    {
        if (bank.bankId == 0)
            bank.bankId = SE::SoundEngine::GetIDFromString(name.c_str());
        SE::Tools::BankWriter::WriteFile(bank, m_dir / (name + ".bnk"));
        SE::SeBankID id = 0;
        return SE::SoundEngine::LoadBank((name + ".bnk").c_str(), SE::SE_INVALID_POOL_ID, id);
    }

    // Closes the batch and waits, bounded, until the audio thread has run every message.
    static bool Flush()
    {
        SE::SoundEngine::RenderAudio();
        return WaitFor(
            []
            {
                int queued = 0;
                SE::g_pEventMgr->ForEachQueuedMessage([&](const SE::SeApiMessage&) { ++queued; });
                return queued == 0;
            });
    }

    // Lets the audio thread render exactly count frames, and waits until it has.
    static bool Pump(SE::SeUInt32 count)
    {
        const SE::SeUInt32 target = SE::CSeAudioClock::FrameCounter() + count;
        static_cast<SE::CSeFileOutput*>(SE::LEngine::CurrentOutput())->Grant(count);
        return WaitFor([target] { return SE::CSeAudioClock::FrameCounter() >= target; });
    }

    template <class Predicate>
    static bool WaitFor(Predicate predicate)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!predicate())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs f on this thread under the engine's global lock (the audio thread waits meanwhile).
    template <class F>
    static auto Locked(F f)
    {
        std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
        return f();
    }

    static SE::SeUInt32 LiveVoices()
    {
        return Locked([] { return SE::CSeVoiceManager::LiveCount(); });
    }

    static SE::SeUInt32 Frame() { return SE::CSeAudioClock::FrameCounter(); }

    // The audio thread's draws start from the same seed in every test.
    static void SeedOnce(bool lastCall)
    {
        if (!lastCall && !s_seeded)
        {
            SE::SRand(1);
            s_seeded = true;
        }
    }

    static SE::CSeAudioOutput* MakeOutput(const SE::SePlatformInitSettings&)
    {
        return SE::SeNew<SE::CSeFileOutput>(
            g_LEngineDefaultPoolId, s_wavPath.c_str(), 3u, SE::CSeAudioClock::SampleRate(), false);
    }

    static inline bool s_seeded = false;
    static inline std::string s_wavPath;
    TestSupport::TempDir m_dir;
    RecordingLowLevelIO m_io;
    EngineStart m_engine;
    LEngineLog m_log;
    bool m_started = false;
};

inline SE::SeReal32 Db(SE::SeReal32 linear)
{
    return 20.0f * std::log10(linear);
}
