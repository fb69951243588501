#pragma once
// The music engine on the benchmarks' sound engine, as the game starts it: the sound engine with a
// bank of the master bus alone, then the music engine, then the music bank (its items need the
// music engine's loaders); stopped and let go in the reverse order.
#include "BankItems.h"
#include "BankWriter.h"
#include "BenchSoundEngine.h"
#include "ToneBank.h"

#include "Api/MusicEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

class BenchMusicEngine
{
public:
    static constexpr uint32_t MasterBus = SE::Tools::ToneBank::MasterBus;

    explicit BenchMusicEngine(const std::vector<uint8_t>& music) : m_music(music), m_engine(InitBank())
    {
        SE::MusicEngine::Init(nullptr);
        SE::SeBankID id = 0;
        m_loaded =
            SE::SoundEngine::LoadBank(m_music.data(), static_cast<SE::SeUInt32>(m_music.size()), id) == SE::SE_Success;
    }
    ~BenchMusicEngine()
    {
        SE::SoundEngine::StopAll();
        BenchSoundEngine::RenderFrames(2);
        SE::MusicEngine::Term();
    }
    BenchMusicEngine(const BenchMusicEngine&) = delete;
    BenchMusicEngine& operator=(const BenchMusicEngine&) = delete;

    bool Loaded() const { return m_loaded; }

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
        BenchSoundEngine::RenderFrames(4);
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

    static std::vector<uint8_t> InitBank() { return SE::Tools::BankWriter::Write(SE::Tools::ToneBank::InitBank()); }

    // Declared first: the bank's memory outlives the engine that holds it.
    std::vector<uint8_t> m_music;
    BenchSoundEngine m_engine;
    bool m_loaded = false;
};
