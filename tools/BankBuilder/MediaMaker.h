#pragma once
// Makes the media of a bank description by running sox and espeak-ng into a work folder: PCM
// media as the engine's RIFF at 48 kHz, streamed media as the engine's Vorbis.
#include "BankPlan.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Content {

struct MadeMedia {
    std::string name;
    bool streamed = false;
    std::vector<uint8_t> bytes;
    double lengthMs = 0.0; // one pass of the sound
};

class MediaMaker {
public:
    explicit MediaMaker(std::filesystem::path workFolder);

    // The media's bytes, or false with what went wrong.
    bool Make(const PlannedMedia& media, MadeMedia& made, std::string& error);

private:
    bool Run(const std::vector<std::string>& command, std::string& error);
    bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error);

    std::filesystem::path m_work;
};

}
