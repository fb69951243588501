#pragma once
// The music engine on the benchmarks' sound engine, as the game starts it: the sound engine with a
// bank of the master bus alone, then the music engine, then the music bank (its items need the
// music engine's loaders); stopped and let go in the reverse order.
#include "BankItems.h"
#include "BankWriter.h"
#include "BenchSoundEngine.h"
#include "ToneBank.h"

#include "Api/MusicEngine.h"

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

private:
    static std::vector<uint8_t> InitBank() { return SE::Tools::BankWriter::Write(SE::Tools::ToneBank::InitBank()); }

    // Declared first: the bank's memory outlives the engine that holds it.
    std::vector<uint8_t> m_music;
    BenchSoundEngine m_engine;
    bool m_loaded = false;
};
