// Loading the game's own "TestBank.bnk" by name, as the game does at start: the bank thread reads
// it through the game's blocking streaming device and builds its hierarchy (the bank is unloaded
// again in each iteration); against reading the same file into memory, the least any loader does.
#include "BenchSoundEngine.h"
#include "Platform/SeTextConv.h"
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"
#include "Streaming/SeGameDeviceSettings.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const std::string AudioDir = std::string(LF_RESOURCES_DIR) + "/Audio/";

std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
