// fuzz-target-of: soundengine
// Any bytes as a soundbank, from memory: the load answers with a documented result, never
// crashes, and once the bank is unloaded no object and no memory of it is left.
#include "Core/CSeObjectIndex.h"
#include "Core/SoundEngine.h"
#include "Core/SoundEngineBanks.h"
#include "Memory/SeMemoryMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace SE;

namespace {
int32_t g_baselinePools = 0;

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

// Loads and unloads the bank; returns the default pool's use afterwards.
uint32_t LoadAndUnload(const void* bank, uint32_t size)
{
    SeBankID bankId = 0;
    SERESULT result = SoundEngine::LoadBank(bank, size, bankId);
    Check(Documented(result), "undocumented result");
    if (result == SE_Success)
        Check(SoundEngine::UnloadBank(bankId) == SE_Success, "unload failed");
    Check(IndexedObjects() == 0, "objects left in the index");
    Check(MemoryMgr::GetNumPools() == g_baselinePools, "a bank pool was left");
    return DefaultPoolUsed();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SePoolTableSettings pools{20};
    MemoryMgr::Init(&pools);
    SeInitSettings settings;
    SoundEngine::GetDefaultInitSettings(settings);
    settings.defaultPoolSize = 8 * 1024 * 1024;
    Check(SoundEngine::Init(&settings, nullptr) == SE_Success, "engine start");
    g_baselinePools = MemoryMgr::GetNumPools();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Banks in memory must be 16-byte aligned: give the bytes such a home of exactly their size
    // rounded up, so that reads past the end still land outside the bank.
    size_t rounded = (size + 15) / 16 * 16;
    auto* bank = static_cast<uint8_t*>(std::aligned_alloc(16, rounded ? rounded : 16));
    if (size)
        std::memcpy(bank, data, size);
    // Bank names that a bank registers stay for the engine's life: the first pass may add some,
    // a second pass of the same bytes must then leave the pool exactly as it found it.
    uint32_t first = LoadAndUnload(bank, static_cast<uint32_t>(size));
    uint32_t second = LoadAndUnload(bank, static_cast<uint32_t>(size));
    Check(first == second, "memory left in the default pool");
    std::free(bank);
    return 0;
}
