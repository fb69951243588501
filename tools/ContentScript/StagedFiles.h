#pragma once
// Output files written beside their targets under a temporary name and renamed over them only once
// every file of the set has been written, so a failed run leaves the previous outputs whole.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Content {

class StagedFiles {
public:
    ~StagedFiles();

    // Writes the bytes beside target; false (with the reason in error) when that failed.
    bool Stage(const std::filesystem::path& target, const std::vector<uint8_t>& bytes, std::string& error);
    // Renames every staged file over its target.
    bool Commit(std::string& error);

private:
    struct Staged {
        std::filesystem::path temporary;
        std::filesystem::path target;
    };
    std::vector<Staged> m_staged;
};

}
