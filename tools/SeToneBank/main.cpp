// SeToneBank: writes the tone bank (a one-second 1 kHz tone on the master bus, and the SeRender
// script that plays it) into a folder, so that the sound engine can be heard without authored banks:
//   SeToneBank <folder>
//   SeRender --device <folder>/tone.txt
#include "ToneBank.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SeToneBank <folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string script = error ? std::string() : SE::Tools::ToneBank::Write(dir);
    if (script.empty())
    {
        std::fprintf(stderr, "SeToneBank: cannot write the tone bank into %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("%s\n", script.c_str());
    return 0;
}
