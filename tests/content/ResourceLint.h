#pragma once
// Checks of a game data tree that the engine would only find out while playing: names that point
// at nothing, keys that bind nothing, two files the resource manager cannot tell apart, and sound
// events or game parameters that no bank holds. Each problem is one line of text.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace ContentTest {

// The sound events and game parameters that the engine's code sends by name.
extern const std::vector<std::string> CodeSoundEvents;
extern const std::vector<std::string> CodeGameParameters;

// The names the code posts or sets where it sends "AudioEvent" or "AudioParam" with a literal
// name, read from the sources under the folder given; the lists above must hold them all.
struct CodeAudioNames {
    std::set<std::string> events;
    std::set<std::string> parameters;
};
CodeAudioNames FindCodeAudioNames(const std::filesystem::path& sources);

// resources: the tree holding Default/ and Sources/Audio/*.bank.
std::vector<std::string> LintResources(const std::filesystem::path& resources);

// The names of functions that no level of the tree runs: neither its own trigger texts nor those
// of the prototypes it places, and of theirs. A timeline's "AudioEvent(...)" posts its sound
// itself, so it uses no function.
std::vector<std::string> UnusedTriggerFunctions(
    const std::filesystem::path& resources, const std::vector<std::string>& functions);

}
