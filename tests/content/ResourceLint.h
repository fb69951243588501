#pragma once
// Checks of a game data tree that the engine would only find out while playing: names that point
// at nothing, keys that bind nothing, two files the resource manager cannot tell apart, and sound
// events or game parameters that no bank holds. Each problem is one line of text.
#include <filesystem>
#include <string>
#include <vector>

namespace ContentTest {

// The sound events and game parameters that the engine's code sends by name.
extern const std::vector<std::string> CodeSoundEvents;
extern const std::vector<std::string> CodeGameParameters;

// resources: the tree holding Default/ and Sources/Audio/*.bank.
std::vector<std::string> LintResources(const std::filesystem::path& resources);

}
