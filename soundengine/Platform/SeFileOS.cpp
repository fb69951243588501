#include "Platform/SeFileOS.h"

#include "Platform/SeTextConv.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace SE::FileOS
{
namespace
{
// UTF-8 needs at most three bytes for each UTF-16 code unit.
constexpr size_t MaxUtf8Path = SE_MAX_PATH * 3 + 1;

SERESULT ErrorResult(int error)
{
    return error == ENOENT || error == ENOTDIR ? SE_FileNotFound : SE_Fail;
}
} // namespace

SERESULT Open(const SeWChar* path, SeOpenMode openMode, SeFileHandle& outHandle, int64_t* outSize)
{
    outHandle = SE_INVALID_FILE_HANDLE;
    if (!path)
        return SE_InvalidParameter;
    int flags;
    switch (openMode)
    {
    case SE_OpenModeRead:
        flags = O_RDONLY;
        break;
    case SE_OpenModeWrite:
        flags = O_WRONLY | O_CREAT;
        break;
    case SE_OpenModeWriteOverwrite:
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case SE_OpenModeReadWrite:
        flags = O_RDWR | O_CREAT;
        break;
    default:
        return SE_InvalidParameter;
    }

    char utf8[MaxUtf8Path];
    Utf16ToUtf8(path, utf8, sizeof(utf8));
    for (char* c = utf8; *c; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }

    int fd;
    do
        fd = ::open(utf8, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return ErrorResult(errno);

    // The status that tells a folder from a file also gives the size, which the caller would
    // otherwise ask for again.
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(fd);
        return SE_Fail;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    outHandle = fd;
    if (outSize)
        *outSize = static_cast<int64_t>(info.st_size);
    return SE_Success;
}

SERESULT Close(SeFileHandle handle)
{
    // The descriptor is released even when close reports an interruption.
    return handle >= 0 && (::close(handle) == 0 || errno == EINTR) ? SE_Success : SE_Fail;
}

int64_t GetSize(SeFileHandle handle)
{
    struct stat info;
    if (fstat(handle, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

// The position goes to the system call in one register, as on every 64-bit target.
static_assert(sizeof(off_t) == sizeof(long));

SERESULT ReadAt(SeFileHandle handle, void* buffer, uint32_t size, uint64_t position, uint32_t* outRead)
{
    uint32_t done = 0;
    while (done < size)
    {
        // The system call itself, not the C library's cancellable wrapper: no thread of ours is ever
        // cancelled, and in a process with threads the wrapper pays two locked operations a call to
        // switch cancellation on and off around it.
        const long count = syscall(
            SYS_pread64, handle, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(position + done));
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return SE_Fail;
        }
        if (count == 0)
            break;
        done += static_cast<uint32_t>(count);
    }
    if (outRead)
        *outRead = done;
    return SE_Success;
}

SERESULT WriteAt(SeFileHandle handle, const void* buffer, uint32_t size, uint64_t position)
{
    uint32_t done = 0;
    while (done < size)
    {
        const ssize_t count =
            ::pwrite(handle, static_cast<const char*>(buffer) + done, size - done, static_cast<off_t>(position + done));
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return SE_Fail;
        }
        if (count == 0)
            return SE_Fail;
        done += static_cast<uint32_t>(count);
    }
    return SE_Success;
}
} // namespace SE::FileOS
