#pragma once
// The two banks the game loads by name, made of tones, for the tests, benchmarks and fuzz targets
// of the game's audio: "Init.bnk" holds the master bus and "TestBank.bnk" one event per tone, named
// as the game posts it, that plays a mono sine at half of full scale on that bus, or one line of a
// dialogue event.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SE::Tools
{

struct GameTone
{
    std::string event;
    double frequency = 440.0;
    // Placed and panned by its game object's position, instead of on the centre speaker.
    bool spatial = false;
    double seconds = 1.0;
    // Held by "Init.bnk" instead of "TestBank.bnk".
    bool inInitBank = false;
    // The event stops the tone instead of playing it: its playing id ends at once.
    bool stops = false;
    // When set, the tone is not an event but the line that the dialogue event named event (of one
    // argument) resolves to for this value, "*" for any value.
    std::string lineFor = "";
};

struct GameToneBanks
{
    static constexpr uint32_t MasterBus = 0x100;

    // Writes "Init.bnk" and, when a tone is in it, "TestBank.bnk" into dir (made when missing);
    // false when a file cannot be written.
    static bool Write(const std::filesystem::path& dir, const std::vector<GameTone>& tones);
};

}
