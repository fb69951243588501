// SeToneBank: writes the tone bank (a one-second 1 kHz tone on the master bus, and the SeRender
// script that plays it) into a folder, so that the sound engine can be heard without authored banks;
// with --music, the music tone bank (a playlist of two tone segments, a stinger and a switch at
// 120 bpm, and its script):
//   SeToneBank [--music] <folder>
//   SeRender --device <folder>/tone.txt (or music.txt)
#include "MusicToneBank.h"
#include "ToneBank.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    const bool music = argc == 3 && std::strcmp(argv[1], "--music") == 0;
    if (argc != 2 && !music)
    {
        std::fprintf(stderr, "usage: SeToneBank [--music] <folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[argc - 1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::string script;
    if (!error)
        script = music ? SE::Tools::MusicToneBank::Write(dir) : SE::Tools::ToneBank::Write(dir);
    if (script.empty())
    {
        std::fprintf(stderr, "SeToneBank: cannot write the %s bank into %s\n", music ? "music tone" : "tone",
            dir.string().c_str());
        return 1;
    }
    std::printf("%s\n", script.c_str());
    return 0;
}
