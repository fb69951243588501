#include "FileIO/ReplaceFile.h"

#include "FileIO/File.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlavane {

bool ReplaceFile(const std::string& path, std::string_view bytes)
{
    std::error_code ignored;
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    std::string temporary = path + ".partial-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok) {
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    ok = ok && fchmod(fd, 0664) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
        GrantUsersAccess(path.c_str());
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

}
