#pragma once
// The music tone bank: interactive music made of tones, for hearing the music engine through
// SeRender. At 120 bpm in 4/4 (a bar is 2 s): segments A and B (440 and 660 Hz, two bars each)
// in a playlist that plays A B A B, a stinger S (880 Hz, one beat) on the trigger "Hit" at the next
// beat, and the switch "Mood" ("Calm": the playlist; "Tense": segment C, 330 Hz, two bars, entered
// at the next bar); A, B and C carry the user cue "second bar" at their second bar. "Init.bnk" holds the master bus, "Music.bnk" the music and the
// event "PlayMusic"; "music.txt" is the SeRender script that plays it, triggers S and turns the
// mood tense.
#include <cstdint>
#include <filesystem>
#include <string>

namespace SE::Tools
{

struct MusicToneBank
{
    static constexpr double BarMs = 2000.0;
    static constexpr double FrequencyA = 440.0;
    static constexpr double FrequencyB = 660.0;
    static constexpr double FrequencyC = 330.0;
    static constexpr double FrequencyS = 880.0;
    static constexpr uint32_t SecondBarCue = 0xC2;
    // Where the script triggers S and changes the mood, in buffers of 1024 samples from the post.
    static constexpr uint32_t TriggerBuffer = 100;
    static constexpr uint32_t SwitchBuffer = 300;

    // Writes the three files into dir and returns the script's path, or an empty string when a
    // file could not be written.
    static std::string Write(const std::filesystem::path& dir);
};

}
