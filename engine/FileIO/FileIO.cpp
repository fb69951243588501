#include "FileIO/FileIO.h"

#include "Containers/Allocation.h"
#include "Containers/ReportError.h"
#include "FileIO/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Orlavane {

namespace {

bool IsDirectory(DIR* folder, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    // Links count as what they point at.
    struct stat info;
    return fstatat(dirfd(folder), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

bool List(const String& directory, Array<String>& out, bool directories)
{
    StringRange text = directory.Range();
    if (!text.Empty() && text.Back() == '*')
        text = StringRange(text.first, text.last - 1);
    std::string native = NativePath(text);
    if (native.empty())
        native.push_back('.');
    DIR* folder = opendir(native.c_str());
    if (!folder)
        return false;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (IsDirectory(folder, entry) == directories)
            names.emplace_back(entry->d_name);
    }
    closedir(folder);
    // The system's order is arbitrary; sorted, the first file of a name is always the same one.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        out.PushBack(String::FromRange(StringRange(name)));
    return true;
}

}

bool ListFiles(const String& directory, Array<String>& files)
{
    return List(directory, files, false);
}

bool ListDirectories(const String& directory, Array<String>& directories)
{
    return List(directory, directories, true);
}

String GetFileExtension(const String& fileName)
{
    StringRange name = fileName.Range();
    for (std::size_t at = name.Size(); at-- > 0;)
        if (name.first[at] == '.')
            return String::FromRange(StringRange(name.first + at, name.last));
    LF_ERROR("There's no extension in '%s'", fileName.CStr());
    return String();
}

char* ReadWholeFile(const String& fileName, std::uint32_t& size)
{
    std::string native = NativePath(fileName.Range());
    // Without waiting: a pipe's reading end would wait for a writer; only regular files are read.
    int handle = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return nullptr;
    struct stat info;
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(handle);
        return nullptr;
    }
    std::uint64_t length = static_cast<std::uint64_t>(info.st_size);
    if (length >= 0xFFFFFFFFu) {
        LF_ERROR("I think you had a file over 3GB?!?");
        close(handle);
        return nullptr;
    }
    char* block = static_cast<char*>(AlignedAlloc(length + 1));
    std::size_t read = 0;
    while (read < length) {
        ssize_t result = ::read(handle, block + read, length - read);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        read += static_cast<std::size_t>(result);
    }
    close(handle);
    block[read] = 0;
    size = static_cast<std::uint32_t>(read);
    return block;
}

}
