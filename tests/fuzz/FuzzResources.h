#pragma once
// Scratch folders and resource trees for the engine's fuzz targets that read through files.
#include "Containers/String.h"
#include "Resource/ResourceManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

namespace FuzzSetup {

// A new folder from a mkdtemp pattern, removed when the process ends; one per process. Failing
// to make it aborts.
inline const std::filesystem::path& ScratchFolder(const char* pattern)
{
    static const std::filesystem::path folder = [pattern] {
        std::string name(pattern);
        if (!mkdtemp(name.data()))
            std::abort();
        return std::filesystem::path(name);
    }();
    // Registered after the path is made, so that it runs before the path is destroyed.
    static const bool removedAtExit = [] {
        std::atexit([] { std::filesystem::remove_all(folder); });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, const char* text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Works in a scratch folder holding "Resources/Extensions.ext" and the given files (name, text)
// of "Resources/Default", all loaded by a resource manager made the current one. Once per process.
inline void EnterResourceTree(const char* pattern, std::initializer_list<std::pair<const char*, const char*>> files)
{
    const std::filesystem::path& root = ScratchFolder(pattern);
    std::filesystem::current_path(root);
    WriteFile(root / "Resources/Extensions.ext", "Extensions = { .trr = TrrResource, }");
    for (const auto& [name, text] : files)
        WriteFile(root / "Resources/Default" / name, text);
    static Orlavane::ResourceManager resources(Orlavane::String::FromLiteral("./Resources"));
    Orlavane::ResourceManager::SetInstance(&resources);
    resources.LoadDirectory(Orlavane::String::FromLiteral("Default"), true);
}

}
