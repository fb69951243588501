#pragma once
// Runs a generator as the build does and keeps what it said on its error output.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace ContentTest {

struct ToolResult {
    int exitCode = -1;
    std::string errors;
};

inline ToolResult RunTool(const std::string& commandLine, const std::filesystem::path& scratch)
{
    const std::filesystem::path errors = scratch / "tool-errors.txt";
    const int status = std::system((commandLine + " 2>" + errors.string()).c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = std::filesystem::exists(errors) ? TestSupport::ReadWholeFile(errors) : std::string();
    return result;
}

// Every file under a folder with its bytes, to show that a failed run changed nothing.
inline std::string Snapshot(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            all += entry.path().string() + "\n" + TestSupport::ReadWholeFile(entry.path()) + "\n";
    return all;
}

}
