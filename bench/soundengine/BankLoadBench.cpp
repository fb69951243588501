// Loading the game's own "TestBank.bnk" by name, as the game does at start: the bank thread reads
// it through the game's blocking streaming device and builds its hierarchy (the bank is unloaded
// again in each iteration); against reading the same file into memory, the least any loader does.
#include "BenchSoundEngine.h"
#include "Platform/SeTextConv.h"
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const std::string AudioDir = std::string(LF_RESOURCES_DIR) + "/Audio/";

// The file's size, then one read of it: the plainest way to have a file in memory.
std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::max(0L, std::ftell(file))));
        std::fseek(file, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

void BankLoad_Ours(benchmark::State& state)
{
    BenchSoundEngine engine(ReadWhole(AudioDir + "Init.bnk"));
    SE::StreamMgr::CSeDefaultIOHookBlocking io;
    io.Init(SE::GameStreamingDeviceSettings());
    SE::SeWChar base[SE::SE_MAX_PATH];
    SE::Utf8ToUtf16(AudioDir.c_str(), base, SE::SE_MAX_PATH);
    io.SetBasePath(base);
    for (auto _ : state)
    {
        SE::SeBankID id = 0;
        if (SE::SoundEngine::LoadBank("TestBank.bnk", -1, id) != SE::SE_Success)
        {
            state.SkipWithError("TestBank.bnk did not load (build the GameData target)");
            break;
        }
        SE::SoundEngine::UnloadBank(id);
    }
    io.Term();
}

void BankLoad_Read(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes = ReadWhole(AudioDir + "TestBank.bnk");
        benchmark::DoNotOptimize(bytes.data());
    }
}
} // namespace

BENCHMARK(BankLoad_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BankLoad_Read)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
