// fuzz-target-of: soundengine
// Any bytes as a soundbank, from memory and from a file through the streaming manager, loaded,
// prepared with its media, and loaded on top of its preparation: each answers with a documented
// result, never crashes, and once the bank is unloaded and unprepared no object, media and memory
// of it is left.
#include "FuzzTarget.h"
#include "Api/MusicEngine.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "Banks/CSeBankManager.h"
#include "Base/CSeObjectIndex.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace BankReaderCases {

using namespace SE;

namespace {
int32_t g_baselinePools = 0;
// Never destroyed: the streaming manager is not stopped, and its I/O thread may still close a
// bank's stream through it while the process exits.
StreamMgr::CSeFilePackageLowLevelIOBlocking& g_io = *new StreamMgr::CSeFilePackageLowLevelIOBlocking;
std::string g_bankPath;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "bank reader fuzz: %s\n", what);
        std::abort();
    }
}

bool Documented(SERESULT result)
{
    switch (result) {
    case SE_Success:
    case SE_Fail:
    case SE_InvalidFile:
    case SE_InvalidID:
    case SE_InvalidParameter:
    case SE_InsufficientMemory:
    case SE_BankReadError:
    case SE_WrongBankVersion:
    // What hierarchy items answer: an attach refused, a child or state set not loaded.
    case SE_NotImplemented:
    case SE_AlreadyChild:
    case SE_MaxReached:
    case SE_IDNotFound:
    case SE_StateSetNotFound:
    case SE_ChildAlreadyHasAParent:
    case SE_CannotAddItselfAsAChild:
        return true;
    default:
        return false;
    }
}

uint32_t IndexedObjects()
{
    uint32_t count = 0;
    for (uint32_t type = 0; type < SeIndexType_Count; ++type)
        count += g_pIndex->Table(static_cast<SeIndexType>(type)).Count();
    return count;
}

uint32_t DefaultPoolUsed()
{
    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
    return info.uUsed;
}

// Loads the bank from memory, or from its file when bank is null, and unloads it; returns the
// default pool's use afterwards.
uint32_t LoadAndUnload(const void* bank, uint32_t size)
{
    SeBankID bankId = 0;
    SERESULT result = bank ? SoundEngine::LoadBank(bank, size, bankId)
                           : SoundEngine::LoadBank("Fuzz.bnk", SE_INVALID_POOL_ID, bankId);
    Check(Documented(result), "undocumented result");
    if (result == SE_Success)
        Check(SoundEngine::UnloadBank(bankId) == SE_Success, "unload failed");
    Check(IndexedObjects() == 0, "objects left in the index");
    Check(MemoryMgr::GetNumPools() == g_baselinePools, "a bank pool was left");
    return DefaultPoolUsed();
}

// Prepares the bank's file with its media (first as structure only, then adding the media, when
// structureFirst), loads it on top of the preparation, then unloads and unprepares it; returns the
// default pool's use afterwards.
uint32_t PrepareLoadAndUndo(bool structureFirst)
{
    SERESULT structure = structureFirst
        ? SoundEngine::PrepareBank(SePreparation_Load, "Fuzz.bnk", SeBankContent_StructureOnly)
        : SE_Fail;
    Check(Documented(structure), "undocumented result of a structure preparation");
    SERESULT prepared = SoundEngine::PrepareBank(SePreparation_Load, "Fuzz.bnk", SeBankContent_All);
    Check(Documented(prepared), "undocumented result of a preparation");
    SeBankID bankId = 0;
    SERESULT loaded = SoundEngine::LoadBank("Fuzz.bnk", SE_INVALID_POOL_ID, bankId);
    Check(Documented(loaded), "undocumented result of a load over a preparation");
    if (loaded == SE_Success)
        Check(SoundEngine::UnloadBank(bankId) == SE_Success, "unload over a preparation failed");
    for (SERESULT undo : {prepared, structure})
        if (undo == SE_Success)
            Check(SoundEngine::PrepareBank(SePreparation_Unload, "Fuzz.bnk") == SE_Success, "unprepare failed");
    Check(IndexedObjects() == 0, "objects left in the index after a preparation");
    Check(g_pBankMgr->Media().Count() == 0, "media left after a preparation");
    Check(MemoryMgr::GetNumPools() == g_baselinePools, "a bank pool was left after a preparation");
    return DefaultPoolUsed();
}

// Loads and unloads the same bank three times. Bank names and global settings stay for the
// engine's life, so the first pass may add to the pool; after that a leak grows the pool on every
// pass, while blocks that land elsewhere only round differently and never grow it twice in a row.
void CheckNothingLeft(const void* bank, uint32_t size, const char* what)
{
    uint32_t first = LoadAndUnload(bank, size);
    uint32_t second = LoadAndUnload(bank, size);
    uint32_t third = LoadAndUnload(bank, size);
    Check(!(first < second && second < third), what);
}

void WriteBankFile(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_bankPath.c_str(), "wb");
    Check(file != nullptr, "bank file not written");
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}
}

LF_FUZZ_INITIALIZE(BankReader, int*, char***)
{
    SePoolTableSettings pools{20};
    MemoryMgr::Init(&pools);
    SeStreamingSettings streaming{65536};
    Check(StreamMgr::CSeStreamMgr::Create(streaming) != nullptr, "streaming manager");
    // The game's device with less I/O memory from the heap: the fuzzed banks are small.
    SeStreamingDeviceSettings device = GameStreamingDeviceSettings();
    device.uIOMemorySize = 262144;
    device.ePoolAttributes = SeMallocAlloc;
    Check(g_io.Init(device) == SE_Success, "device");
    char folder[] = "/tmp/bankreader-fuzz-XXXXXX";
    Check(mkdtemp(folder) != nullptr, "scratch folder");
    std::string base = std::string(folder) + "/";
    g_bankPath = base + "Fuzz.bnk";
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(g_bankPath).parent_path()); });
    std::u16string wideBase(base.begin(), base.end());
    Check(g_io.SetBasePath(wideBase.c_str()) == SE_Success, "base path");

    SeInitSettings settings;
    SoundEngine::GetDefaultInitSettings(settings);
    settings.defaultPoolSize = 8 * 1024 * 1024;
    Check(SoundEngine::Init(&settings, nullptr) == SE_Success, "engine start");
    // The audio thread must stop before the engine's statics are destroyed at exit.
    std::atexit([] { SoundEngine::Term(); });
    // Music items load through the music engine, which the game starts after the sound engine.
    Check(MusicEngine::Init(nullptr) == SE_Success, "music engine start");
    std::atexit([] { MusicEngine::Term(); });
    g_baselinePools = MemoryMgr::GetNumPools();
    return 0;
}

LF_FUZZ_TARGET(BankReader, const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Banks in memory must be 16-byte aligned: give the bytes such a home of exactly their size
    // rounded up, so that reads past the end still land outside the bank.
    size_t rounded = (size + 15) / 16 * 16;
    auto* bank = static_cast<uint8_t*>(std::aligned_alloc(16, rounded ? rounded : 16));
    if (size)
        std::memcpy(bank, data, size);
    CheckNothingLeft(bank, static_cast<uint32_t>(size), "memory left in the default pool");
    std::free(bank);

    WriteBankFile(data, size);
    CheckNothingLeft(nullptr, 0, "memory left in the default pool after a file");
    for (bool structureFirst : {false, true}) {
        uint32_t first = PrepareLoadAndUndo(structureFirst);
        uint32_t second = PrepareLoadAndUndo(structureFirst);
        uint32_t third = PrepareLoadAndUndo(structureFirst);
        Check(!(first < second && second < third), "memory left in the default pool after a preparation");
    }
    return 0;
}

} // namespace BankReaderCases
