#include "FileIO/NativePath.h"

#include "FileIO/Path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlavane {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()))
        if (entry->pw_dir && *entry->pw_dir)
            return entry->pw_dir;
    return std::string();
}

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& folder)
{
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer))
        return std::string();
    return buffer;
}

}

bool AppDataFolderName(std::string& folder)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        folder = dataHome;
    } else {
        std::string home = HomeFolder();
        if (home.empty())
            return false;
        folder = home + "/.local/share";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return true;
}

std::string NativePath(StringRange text)
{
    std::string native(text.View());
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

bool CommonAppDataFolder(std::string& folder)
{
    return AppDataFolderName(folder) && MakeFolders(folder);
}

bool IsPlayerFile(const std::string& nativePath)
{
    std::string base;
    if (!AppDataFolderName(base))
        return false;
    // Resolving a path asks the system about each of its folders: the player's folder, asked about
    // at every level begun and every file written, is resolved once for each data folder named.
    thread_local std::string resolvedBase;
    thread_local std::string playerFolder;
    if (playerFolder.empty() || base != resolvedBase) {
        playerFolder = Resolved(base + "/" + Path::PlayerFolder);
        resolvedBase = base;
        if (!playerFolder.empty())
            playerFolder += '/';
    }
    std::string file = Resolved(nativePath);
    if (playerFolder.empty() || file.empty())
        return false;
    return file.size() > playerFolder.size() && file.compare(0, playerFolder.size(), playerFolder) == 0;
}

}
