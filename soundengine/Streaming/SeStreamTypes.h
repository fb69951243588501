#pragma once

// Records that travel through the streaming manager's interfaces.

#include "Base/SeTypes.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/CSeThread.h"
#include "Platform/SeFileOS.h"

namespace SE
{
using SeDeviceID = uint32_t;

// Company and codec ids that select how a file is looked up.
inline constexpr uint32_t SE_COMPANY_ID_ENGINE = 0; // soundbanks and media of the engine
inline constexpr uint32_t SE_COMPANY_ID_EXTERNAL = 1; // external source files, found by name hash
inline constexpr uint32_t SE_CODEC_ID_BANK = 0;
inline constexpr uint32_t SE_CODEC_ID_FILE_PACKAGE = 11;
inline constexpr uint32_t SE_CODEC_ID_FULL_PATH = 201; // the name is a whole path, without the base path

// Scheduler type flags of a streaming device.
inline constexpr uint32_t SE_SCHEDULER_BLOCKING = 1;
inline constexpr uint32_t SE_SCHEDULER_DEFERRED_LINED_UP = 2;

inline constexpr SePriority SE_MIN_PRIORITY = 0;
inline constexpr SePriority SE_DEFAULT_PRIORITY = 50;
inline constexpr SePriority SE_MAX_PRIORITY = 100;

// Longest language name in characters, terminator excluded.
inline constexpr uint32_t SE_MAX_LANGUAGE_NAME = 31;

struct SeStreamingSettings
{
    uint32_t uMemorySize; // size of the manager's own pool
};

enum SeMoveMethod : uint32_t
{
    SE_MoveBegin = 0,
    SE_MoveCurrent = 1,
    SE_MoveEnd = 2,
};

// What a standard stream is doing.
enum SeStmStatus : uint32_t
{
    SE_StmStatusIdle = 0,
    SE_StmStatusCompleted = 1,
    SE_StmStatusPending = 2,
    SE_StmStatusCancelled = 3,
    SE_StmStatusError = 4,
};

struct SeFileOpenFlags
{
    uint32_t uCompanyID;
    uint32_t uCodecID;
    uint32_t uCustomParamSize;
    void* pCustomParam;
    bool bIsLanguageSpecific; // the file lives under the current language
    uint8_t uReserved1; // carried, not read
    bool bIsAutomaticStream; // written by the manager
    uint8_t uReserved2;
};

// Filled by the file-location resolver; owned by the stream afterwards.
struct SeFileDesc
{
    int64_t iFileSize;
    uint32_t uStartBlock; // first block of the file inside its container; 0 for a plain file
    uint32_t uPackageBlockSize; // nonzero only for a file inside a file package
    void* pCustomParam;
    SeFileHandle hFile;
    SeDeviceID deviceID;
    uint32_t uReserved;
};

struct SeStreamingDeviceSettings
{
    void* pIOMemory; // null: the device allocates its I/O memory
    uint32_t uIOMemorySize;
    uint32_t uIOMemoryAlignment;
    SeMemPoolAttributes ePoolAttributes;
    uint32_t uGranularity; // size of one I/O buffer and of the largest transfer
    uint32_t uSchedulerTypeFlags;
    SeThreadProperties threadProperties;
    float fTargetAutoStmBufferLength; // milliseconds
    uint32_t uMaxConcurrentIO;
    float fMaxCacheRatio; // memory views per I/O buffer, 1 or more
};

struct SeStreamInfo
{
    SeDeviceID deviceID;
    const SeWChar* pszName;
    uint64_t uSize;
    bool bIsOpen;
};

// Passed to the low-level hook with each transfer.
struct SeHookHeuristics
{
    float fDeadline; // milliseconds
    SePriority priority;
};

// What the low-level hook reads into or writes from.
struct SeHookTransfer
{
    uint64_t uFilePosition; // start block x block size + position in the file
    uint32_t uBufferSize;
    uint32_t uRequestedSize;
    void* pBuffer;
};

struct SeAutoStmHeuristics
{
    float fThroughput; // bytes per millisecond
    uint32_t uLoopStart;
    uint32_t uLoopEnd; // 0: no loop
    uint8_t uMinNumBuffers;
    SePriority priority;
};

struct SeAutoStmBufSettings
{
    uint32_t uBufferSize; // 0 when not imposed, like the two others
    uint32_t uMinBufferSize;
    uint32_t uBlockSize;
};
} // namespace SE
