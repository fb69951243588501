#include "UI/DownloadedLevels.h"

#include "Containers/ReportError.h"
#include "FileIO/NativePath.h"
#include "FileIO/Path.h"
#include "FileIO/ReplaceFile.h"
#include "UI/Browser/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace Orlavane {

namespace DownloadedLevels {

namespace {

std::optional<String> g_text;
// The data folder DownloadsFolder last named, and the name it gave.
std::string g_downloadsBase;
String g_downloadsFolder;

std::string PlayerPath(const char* relative)
{
    return std::string(Path::AppData(StringRange(Path::PlayerFolder)).Text().View()) + relative;
}

}

String Text()
{
    if (g_text) {
        return *g_text;
    }
    g_text = String::FromLiteral("[]");
    std::ifstream file(PlayerPath("downloadedLevels.json"), std::ios::binary);
    if (!file) {
        return *g_text;
    }
    // One byte past the bound tells a list that is too long without reading all of it.
    std::string text(MaxListBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > MaxListBytes) {
        LF_ERROR("The downloaded-level list is more than %zu bytes; the pages get an empty list and the file is kept.",
            MaxListBytes);
        return *g_text;
    }
    g_text = String::FromRange(StringRange(text));
    return *g_text;
}

bool Save(StringRange text)
{
    if (text.Size() > MaxListBytes) {
        LF_ERROR("The downloaded-level list is %zu bytes, more than %zu; it is not saved.", text.Size(), MaxListBytes);
        return false;
    }
    std::string_view view = text.View();
    bool array = JsonDepthAtMost(view, 32);
    if (array) {
        nlohmann::json parsed = nlohmann::json::parse(view, nullptr, false);
        array = parsed.is_array();
    }
    if (!array) {
        LF_ERROR("The downloaded-level list is not a JSON array; it is not saved.");
        return false;
    }
    std::string path = PlayerPath("downloadedLevels.json");
    if (!ReplaceFile(path, view)) {
        LF_ERROR("Failed to write file %s!", path.c_str());
        return false;
    }
    g_text = String::FromRange(text);
    return true;
}

void Forget()
{
    g_text.reset();
}

String DownloadsFolder()
{
    // The pages' values are gathered every frame: this only names the folder and touches no disk.
    // Whoever writes there makes the folders it writes into, so a data folder removed while the
    // game runs is made again by the next write.
    std::string base;
    if (!AppDataFolderName(base))
        return String::FromLiteral("Downloads/");
    if (g_downloadsFolder.Empty() || base != g_downloadsBase) {
        g_downloadsFolder = String::FromRange(StringRange(base + "/" + Path::PlayerFolder + "Downloads/"));
        g_downloadsBase = std::move(base);
    }
    return g_downloadsFolder;
}

std::string LevelsFolder()
{
    return PlayerPath("Downloads/Levels/");
}

bool IsKept(std::string_view level)
{
    std::string name(level);
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(LevelsFolder() + name + "/" + name + ".trr", error);
}

std::string StagingFolder()
{
    return PlayerPath("Downloads/.staging/");
}

std::string StagedPath(std::string_view id)
{
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    };
    if (id.empty() || id.size() > 64 || !std::all_of(id.begin(), id.end(), plain)) {
        return std::string();
    }
    return StagingFolder() + std::string(id);
}

}

}
