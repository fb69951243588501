#pragma once
// The tone bank: the smallest banks that make a sound, for hearing the engine through SeRender and
// for the tests that listen for the tone. "Init.bnk" holds the master bus; "Game.bnk" holds one
// sound on it, a one-second 1 kHz sine at half of full scale (mono 16-bit PCM at 48 kHz on the
// centre speaker, cue points at 1000, 20000 and 40000), and the event that plays it; "tone.txt" is
// the SeRender script that loads both, posts the event and renders until the tone has ended.
#include "BankItems.h"
#include "WavWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SE::Tools
{

struct ToneBank
{
    static constexpr uint32_t MasterBus = 0x100;
    static constexpr uint32_t Sound = 0x200;
    static constexpr uint32_t Media = 0x3001;
    static constexpr uint32_t Insert = 0x3002;
    static constexpr uint32_t PlayEvent = 0x310;

    // Writes the three files into dir (with an insert effect on the sound if given) and returns
    // the script's path, or an empty string when a file could not be written.
    static std::string Write(const std::filesystem::path& dir, const BankEffectObject* insert = nullptr);
    // The init bank (id 1): the master bus alone.
    static BankDescription InitBank();
    // "Init.bnk": the init bank.
    static bool WriteInit(const std::filesystem::path& file);
};

// A mono 16-bit sine of frames at rate, peak amplitude × 32768.
std::vector<uint8_t> SineMedia(double frequency, uint32_t rate, uint32_t frames, double amplitude);

// The tone's media without its cue points.
WavDescription ToneDescription(double frequency = 1000.0);

}
