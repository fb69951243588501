#include "Gameplay/PlayerFiles.h"

#include "Containers/ReportError.h"
#include "FileIO/Path.h"
#include "FileIO/ReplaceFile.h"

#include <filesystem>
#include <fstream>

namespace Orlavane {

namespace PlayerFiles {

std::string PathOf(const char* fileName)
{
    Path folder = Path::AppData(StringRange(Path::PlayerFolder));
    if (folder.Text().Empty())
        return std::string();
    return std::string(folder.Text().View()) + fileName;
}

ReadResult Read(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return ReadResult::Absent;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        LF_ERROR("%s cannot be read: %s.", path.c_str(), error.message().c_str());
        return ReadResult::Refused;
    }
    if (size > maxBytes) {
        LF_ERROR("%s is %ju bytes, more than the %zu a player's file may have.", path.c_str(), size, maxBytes);
        return ReadResult::Refused;
    }
    std::ifstream file(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    if (!file || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        bytes.clear();
        LF_ERROR("%s cannot be read.", path.c_str());
        return ReadResult::Refused;
    }
    return ReadResult::Read;
}

bool Write(const std::string& path, std::string_view bytes)
{
    if (!path.empty() && ReplaceFile(path, bytes))
        return true;
    LF_ERROR("Failed to write file %s!", path.c_str());
    return false;
}

void MoveAside(const std::string& path)
{
    std::string aside = path + ".corrupt";
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
        LF_ERROR("%s could not be moved aside: %s.", path.c_str(), error.message().c_str());
    else
        LF_ERROR("%s was moved aside to %s.", path.c_str(), aside.c_str());
}

}

}
