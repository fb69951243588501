#pragma once
// A generator's outputs, written all or none: each beside its target under a temporary name, then
// renamed over the targets only once every one has been written, so a failed run leaves the
// previous outputs whole.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Content {

struct OutputFile {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
};

// False, with the reason in error, when a file could not be written or put in place.
bool WriteAllOrNone(const std::vector<OutputFile>& files, std::string& error);

}
