// Replays a fuzz target over saved inputs, so ordinary builds check the corpus without libFuzzer.
// Every target of a library is linked into one program: the first argument names the target, the
// others are files or folders (read recursively).
#include "FuzzTarget.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Target {
    FuzzReplay::TestOneInput entry = nullptr;
    FuzzReplay::Initialize initialize = nullptr;
};

// Filled by the targets' static initialisers, before main.
std::map<std::string, Target>& Targets()
{
    static std::map<std::string, Target> targets;
    return targets;
}

int RunFile(FuzzReplay::TestOneInput entry, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A heap copy of exactly the input's size lets the sanitizers catch reads past its end.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    entry(data.empty() ? nullptr : data.data(), data.size());
    return 1;
}

}

bool FuzzReplay::AddTarget(const char* name, TestOneInput entry)
{
    Targets()[name].entry = entry;
    return true;
}

bool FuzzReplay::AddInitialize(const char* name, Initialize initialize)
{
    Targets()[name].initialize = initialize;
    return true;
}

int main(int argc, char** argv)
{
    auto found = argc > 1 ? Targets().find(argv[1]) : Targets().end();
    if (found == Targets().end() || !found->second.entry) {
        std::fprintf(stderr, "no fuzz target named %s; this program has:", argc > 1 ? argv[1] : "(none)");
        for (const auto& [name, target] : Targets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\nusage: %s TARGET FILE-OR-FOLDER...\n", argv[0]);
        return 1;
    }
    const Target& target = found->second;
    // The target sees the arguments libFuzzer would give it: the program and the inputs.
    argv[1] = argv[0];
    --argc;
    ++argv;
    if (target.initialize)
        target.initialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files)
                count += RunFile(target.entry, file);
        } else if (std::filesystem::is_regular_file(root)) {
            count += RunFile(target.entry, root);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 1;
        }
    }
    // An empty or misplaced corpus would otherwise pass while checking nothing.
    if (count == 0) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    std::printf("replayed %d inputs\n", count);
    return 0;
}
