#pragma once

// The operating system's files, as the low-level I/O uses them.

#include "Base/SeTypes.h"

namespace SE
{
// An open file of the operating system; -1 when none.
using SeFileHandle = int32_t;
inline constexpr SeFileHandle SE_INVALID_FILE_HANDLE = -1;

enum SeOpenMode : uint32_t
{
    SE_OpenModeRead = 0,
    SE_OpenModeWrite = 1,
    SE_OpenModeWriteOverwrite = 2,
    SE_OpenModeReadWrite = 3,
};
} // namespace SE

namespace SE::FileOS
{
// Opens a file by a path of either separator for the open mode (read: an existing file; write
// and read-write: created when missing; overwrite: emptied). SE_FileNotFound when the file or a
// folder of its path does not exist, SE_InvalidParameter for an unknown mode or a null path,
// SE_Fail otherwise (a folder included). The file's size comes with it when asked for.
SERESULT Open(const SeWChar* path, SeOpenMode openMode, SeFileHandle& outHandle, int64_t* outSize = nullptr);
SERESULT Close(SeFileHandle handle);
// -1 when the size cannot be read.
int64_t GetSize(SeFileHandle handle);
// Whole transfers at a position; a read that meets the end of the file succeeds with fewer bytes.
SERESULT ReadAt(SeFileHandle handle, void* buffer, uint32_t size, uint64_t position, uint32_t* outRead = nullptr);
SERESULT WriteAt(SeFileHandle handle, const void* buffer, uint32_t size, uint64_t position);
} // namespace SE::FileOS
