#pragma once

// Basic types shared by every part of the sound engine.

#include <cstddef>
#include <cstdint>

namespace SE
{
// Result of every sound-engine operation; the numbers are part of the interface.
enum SERESULT : int32_t
{
    SE_Success = 1,
    SE_Fail = 2,
    SE_NotHandled = 3, // internal: not handled here, or play refused
    SE_NotImplemented = 4, // also: wrong kind of child
    SE_AlreadyChild = 5,
    SE_InvalidFile = 7,
    SE_MaxReached = 9,
    SE_InvalidID = 14, // an id of 0, or an invalid pool id
    SE_IDNotFound = 15,
    SE_StateSetNotFound = 16,
    SE_NoMoreData = 17,
    SE_InvalidStateGroup = 20,
    SE_ChildAlreadyHasAParent = 21,
    SE_InvalidLanguage = 22, // language missing from a file package
    SE_CannotAddItselfAsAChild = 23,
    SE_UserListFull = 27,
    SE_UserAlreadyInList = 28,
    SE_UserNotInList = 29,
    SE_InvalidParameter = 31,
    SE_AlreadyInList = 35,
    SE_PathNotFound = 36,
    SE_PathNoVertices = 37,
    SE_PathNotRunning = 38,
    SE_PathNotPaused = 39,
    SE_PathUserAlreadyAttached = 40,
    SE_PathUserNotAttached = 41,
    SE_DataNeeded = 43,
    SE_DataReady = 45,
    SE_NoDataReady = 46,
    SE_InsufficientMemory = 52,
    SE_NoTransferPerformed = 53,
    SE_BankReadError = 56,
    SE_DuplicateSwitchChild = 57,
    SE_NotReadyYet = 63,
    SE_WrongBankVersion = 64,
    SE_FileNotFound = 66,
    SE_FormatNotSupported = 68, // the device accepts neither 5.1 nor stereo frames
    SE_BankAlreadyLoaded = 69,
    SE_MemManagerNotInitialized = 74,
    SE_StreamMgrNotCreated = 75,
    SE_SSENotSupported = 76,
    SE_LimitReached = 80, // over a voice or instance limit
    SE_CommandTooLarge = 81, // message larger than one command-ring chunk
};

using SeInt8 = int8_t;
using SeInt16 = int16_t;
using SeInt32 = int32_t;
using SeInt64 = int64_t;
using SeUInt8 = uint8_t;
using SeUInt16 = uint16_t;
using SeUInt32 = uint32_t;
using SeUInt64 = uint64_t;
using SeReal32 = float;
using SeReal64 = double;

// One UTF-16 code unit: wide names keep their two-byte characters and 260-unit buffers.
using SeWChar = char16_t;

using SeUniqueID = uint32_t; // FNV-1 hash of a lower-cased name, or a bank item id
using SeStateGroupID = uint32_t;
using SeStateID = uint32_t;
using SeSwitchGroupID = uint32_t;
using SeSwitchStateID = uint32_t;
using SeRtpcID = uint32_t;
using SeTriggerID = uint32_t;
using SeBankID = uint32_t;
using SeMediaID = uint32_t;
using SeFileID = uint32_t;
using SeGameObjectID = uint32_t;
using SePlayingID = uint32_t;
using SeMemPoolId = int32_t; // index into the pool table; -1 none
using SeTimeMs = int32_t; // milliseconds
using SeRtpcValue = float;
using SeVolumeValue = float; // decibels
using SeLpfType = float;
using SePitchValue = float;
using SePriority = int8_t;
using SeFileOffset = int64_t;
using SeCodecID = uint32_t;
using SePluginID = uint32_t;

inline constexpr SeUniqueID SE_INVALID_UNIQUE_ID = 0;
inline constexpr SeStateID SE_INVALID_STATE_ID = 0;
inline constexpr SeBankID SE_INVALID_BANK_ID = 0;
inline constexpr SeMediaID SE_INVALID_MEDIA_ID = 0;
inline constexpr SePlayingID SE_INVALID_PLAYING_ID = 0;
inline constexpr SeGameObjectID SE_INVALID_GAME_OBJECT = 0xFFFFFFFFu; // also: every game object, or global
inline constexpr SeGameObjectID SE_RESERVED_GAME_OBJECT = 0;
inline constexpr SeMemPoolId SE_INVALID_POOL_ID = -1;
inline constexpr SeFileID SE_INVALID_FILE_ID = 0xFFFFFFFFu;
inline constexpr uint32_t SE_INVALID_DEVICE_ID = 0xFFFFFFFFu;

// Ids with the top bit set belong to objects the engine makes at run time.
inline constexpr uint32_t SE_RUNTIME_ID_BIT = 0x80000000u;

// Longest file or pool name in characters, terminator included.
inline constexpr uint32_t SE_MAX_PATH = 260;
} // namespace SE
