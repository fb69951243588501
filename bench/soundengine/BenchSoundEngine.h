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

    // Posts events firstEvent.. (count of them) on game objects 1..objects in turn, then times whole
    // frames once all voices play and none is virtual, one per iteration: two frames are granted and
    // the audio thread woken at once, and the time runs from the first frame's start to the
    // second's, as the frame callback stamps them. Woken at once, the audio thread renders its frames
    // back to back as the peer renders its own, where a frame left to the thread's 10 ms wait-out
    // began on a core the other programs had taken in the meantime; and the caller sleeps until the
    // second stamp, where a caller spinning beside the audio thread on a pinned core took turns with it.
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
        s_stamps.store(Disarmed);
        SE::SoundEngine::RegisterGlobalCallback(&StampFrameStart);
        auto* output = static_cast<SE::CSeFileOutput*>(SE::LEngine::CurrentOutput());
        for (auto _ : state)
        {
            s_stamps.store(0);
            output->Grant(2);
            // A message in the batch is what wakes the audio thread: a game parameter nothing reads.
            SE::SoundEngine::SetRTPCValue(WakeParameter, 0.0f);
            SE::SoundEngine::RenderAudio();
            for (SE::SeUInt32 seen = s_stamps.load(std::memory_order_acquire); seen < 2;
                 seen = s_stamps.load(std::memory_order_acquire))
                s_stamps.wait(seen, std::memory_order_acquire);
            state.SetIterationTime(std::chrono::duration<double>(s_frameStart[1] - s_frameStart[0]).count());
        }
        SE::SoundEngine::UnregisterGlobalCallback(&StampFrameStart);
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
    static constexpr SE::SeRtpcID WakeParameter = 0xB0B0;
    static constexpr SE::SeUInt32 Disarmed = 2;

    // Stamps the start of the two frames of an iteration; only the second wakes the caller, so
    // that the first frame's time holds no wake-up of another thread.
    static void StampFrameStart(bool lastCall)
    {
        const SE::SeUInt32 n = s_stamps.load(std::memory_order_relaxed);
        if (lastCall || n >= 2)
            return;
        s_frameStart[n] = std::chrono::steady_clock::now();
        s_stamps.store(n + 1, std::memory_order_release);
        if (n == 1)
            s_stamps.notify_one();
    }

    static inline std::atomic<SE::SeUInt32> s_stamps{Disarmed};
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
