#include "FileIO/File.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "FileIO/NativePath.h"
#include "FileIO/Path.h"
#include "Platform/ReportError.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlavane {

namespace {

constexpr int OpenAttempts = 16;

int OpenFlags(std::uint8_t mode)
{
    switch (mode) {
    case File::OpenWrite:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case File::OpenReadWriteExisting:
        return O_RDWR | O_TRUNC;
    default:
        return O_RDONLY;
    }
}

// A descriptor of a regular file, or -1 with errno set. Opened without waiting, as a pipe's
// reading end would wait for a writer that may never come; folders, pipes and sockets are no files.
int OpenFile(const std::string& native, int flags)
{
    int handle = open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (handle < 0)
        return -1;
    struct stat info;
    int code = fstat(handle, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (code != 0) {
        close(handle);
        errno = code;
        return -1;
    }
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

}

File::File(const Path& path, std::uint8_t mode, std::uint16_t) : m_path(String::FromRange(path.Text()))
{
    std::string native = NativePath(path.Text());
    int flags = OpenFlags(mode);
    for (int attempt = 0; attempt < OpenAttempts && m_handle < 0; ++attempt) {
        m_handle = OpenFile(native, flags);
        sched_yield();
    }
    if (m_handle < 0) {
        int code = errno;
        ReportWindowsError(__FILE__, __LINE__, "Failed to open file %s! Error code: %d.", m_path.CStr(), code);
        return;
    }
    m_grantsUsersAccess = (flags & O_ACCMODE) != O_RDONLY && IsPlayerFile(native);
}

File::File(const File& other) : m_path(other.m_path), m_grantsUsersAccess(other.m_grantsUsersAccess)
{
    if (other.m_handle < 0)
        return;
    m_handle = fcntl(other.m_handle, F_DUPFD_CLOEXEC, 0);
    if (m_handle < 0)
        ReportWindowsError(__FILE__, __LINE__, "Failed to duplicate file handle!");
}

File::~File()
{
    if (m_handle < 0)
        return;
    if (m_grantsUsersAccess) {
        struct stat info;
        if (fstat(m_handle, &info) == 0)
            fchmod(m_handle, (info.st_mode & 07777) | S_IWGRP);
    }
    close(m_handle);
    m_handle = -1;
}

void File::Write(const void* bytes, std::uint32_t count)
{
    const char* from = static_cast<const char*>(bytes);
    std::uint32_t written = 0;
    while (written < count) {
        ssize_t result = write(m_handle, from + written, count - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            ReportWindowsError(__FILE__, __LINE__, "Failed to write file Synchronously!");
            return;
        }
        if (result == 0)
            break;
        written += static_cast<std::uint32_t>(result);
    }
    if (written != count)
        LF_ERROR("For some reason the bytes we requested to write and the number that did differed!");
}

std::uint32_t File::GetSize() const
{
    struct stat info;
    if (fstat(m_handle, &info) != 0) {
        ReportWindowsError(__FILE__, __LINE__, "Failed to get file size!");
        return 0;
    }
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size >> 32)
        LF_ERROR("I think you had a file over 3GB?!?");
    return static_cast<std::uint32_t>(size);
}

StringRange File::ReadAll(StringBuilder& buffer)
{
    std::uint32_t size = GetSize();
    if (size == 0)
        LF_ERROR("Attempting to read from an empty file!");
    std::size_t old = buffer.Size();
    if (buffer.Capacity() < old + size)
        buffer.Grow(2 * (old + size) + 5);

    std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t read = 0;
    while (read < size) {
        ssize_t result = ::read(m_handle, bytes.get() + read, size - read);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            ReportWindowsError(__FILE__, __LINE__, "Cannot read %s!", m_path.CStr());
            break;
        }
        if (result == 0)
            break;
        read += static_cast<std::size_t>(result);
    }
    if (read == 0)
        return StringRange();
    buffer.Append(StringRange::FromSize(bytes.get(), read));
    return StringRange::FromSize(buffer.Begin() + old, read);
}

void GrantUsersAccess(const char* fileName)
{
    std::string native = NativePath(StringRange(fileName));
    struct stat info;
    if (stat(native.c_str(), &info) == 0)
        chmod(native.c_str(), (info.st_mode & 07777) | S_IWGRP);
}

}
