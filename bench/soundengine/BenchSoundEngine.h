#pragma once
// The whole sound engine for a benchmark: pools, the stream manager, an output that renders a
// frame only when granted (written to a file in the temporary folder), and one bank held in
// aligned memory.
#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Streaming/CSeStreamMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

class BenchSoundEngine
{
public:
    explicit BenchSoundEngine(const std::vector<uint8_t>& bank)
    {
        SE::SePoolTableSettings pools{20};
        SE::MemoryMgr::Init(&pools);
        SE::StreamMgr::CSeStreamMgr::Create(SE::SeStreamingSettings{65536});
        SE::LEngine::SetOutputFactory(&MakeOutput);
        SE::SeInitSettings settings;
        SE::SoundEngine::GetDefaultInitSettings(settings);
        settings.defaultPoolSize = 16 * 1024 * 1024;
        SE::SoundEngine::Init(&settings, nullptr);
        m_size = bank.size();
        m_memory = static_cast<uint8_t*>(std::aligned_alloc(16, (m_size + 15) / 16 * 16));
        std::copy(bank.begin(), bank.end(), m_memory);
        SE::SeBankID id;
        SE::SoundEngine::LoadBank(m_memory, static_cast<SE::SeUInt32>(m_size), id);
    }
    ~BenchSoundEngine()
    {
        SE::SoundEngine::Term();
        SE::LEngine::SetOutputFactory(nullptr);
        SE::ISeStreamMgr::Get()->Destroy();
        SE::MemoryMgr::Term();
        std::free(m_memory);
    }
    BenchSoundEngine(const BenchSoundEngine&) = delete;
    BenchSoundEngine& operator=(const BenchSoundEngine&) = delete;

    // Renders two frames granted at once, so that one wake-up renders both, and gives the time from
    // the first's start to the second's on the audio thread: one whole frame, without the grant
    // and the wait. The engine calls its global callbacks once at the start of every rendered
    // frame, after the posted messages. False when a frame went unstamped.
    static bool TimeOneFrame(double& seconds)
    {
        s_frameStarts.store(0, std::memory_order_relaxed);
        SE::SoundEngine::RegisterGlobalCallback(&StampFrameStart);
        RenderFrames(2);
        SE::SoundEngine::UnregisterGlobalCallback(&StampFrameStart);
        if (s_frameStarts.load(std::memory_order_acquire) != 2)
            return false;
        seconds = std::chrono::duration<double>(s_frameStart[1] - s_frameStart[0]).count();
        return true;
    }

    // Posts events firstEvent.. (count of them) on game objects 1..objects in turn, then times whole
    // frames once all voices play and none is virtual; the state carries the error otherwise.
    static void TimeFramesOfPostedEvents(
        benchmark::State& state, SE::SeUInt32 firstEvent, int count, SE::SeUInt32 objects, SE::SeUInt32 voices)
    {
        for (SE::SeUInt32 object = 1; object <= objects; ++object)
            SE::SoundEngine::RegisterGameObj(object);
        for (int e = 0; e < count; ++e)
            SE::SoundEngine::PostEvent(firstEvent + e, 1 + e % objects);
        RenderFrames(4);
        if (SE::CSeVoiceManager::LiveCount() != voices || SE::CSeVoiceManager::VirtualCount() != 0)
        {
            state.SkipWithError("the voices did not all start");
            return;
        }
        for (auto _ : state)
        {
            double seconds = 0.0;
            if (!TimeOneFrame(seconds))
            {
                state.SkipWithError("a frame went unstamped");
                break;
            }
            state.SetIterationTime(seconds);
        }
        state.counters["voices"] = SE::CSeVoiceManager::LiveCount();
        state.counters["virtual"] = SE::CSeVoiceManager::VirtualCount();
    }

    // Closes the batch, lets the audio thread render count frames and waits until it has.
    static void RenderFrames(SE::SeUInt32 count)
    {
        const SE::SeUInt32 target = SE::CSeAudioClock::FrameCounter() + count;
        static_cast<SE::CSeFileOutput*>(SE::LEngine::CurrentOutput())->Grant(count);
        SE::SoundEngine::RenderAudio();
        while (SE::CSeAudioClock::FrameCounter() < target)
            std::this_thread::yield();
    }

private:
    static void StampFrameStart(bool lastCall)
    {
        const SE::SeUInt32 n = s_frameStarts.load(std::memory_order_relaxed);
        if (!lastCall && n < 2)
        {
            s_frameStart[n] = std::chrono::steady_clock::now();
            s_frameStarts.store(n + 1, std::memory_order_release);
        }
    }

    static inline std::atomic<SE::SeUInt32> s_frameStarts{0};
    static inline std::chrono::steady_clock::time_point s_frameStart[2];

    static SE::CSeAudioOutput* MakeOutput(const SE::SePlatformInitSettings&)
    {
        // The peers render float stereo into memory: the mix goes out as float samples, unconverted,
        // to the null device.
        return SE::SeNew<SE::CSeFileOutput>(
            g_LEngineDefaultPoolId, "/dev/null", 3u, SE::CSeAudioClock::SampleRate(), true);
    }

    uint8_t* m_memory = nullptr;
    size_t m_size = 0;
};
