// Loading the game's own "TestBank.bnk" by name, as the game does at start: the bank thread reads
// it through the game's blocking streaming device and builds its hierarchy (the bank is unloaded
// again in each iteration). The peer does the same with the file's bytes and standard containers:
// it reads the chunks with stdio, reads the media block straight into memory of its own, indexes
// the media by id and keeps a copy of every hierarchy item's body by id, then frees it all.
// Both sides move the same bytes through the same threads: the file is read in transfers of the
// device's granularity (16384 bytes), the caller waits while a loader thread loads the bank, and an
// unload goes from the caller to the loader thread and on to an audio thread that frees the bank
// and wakes the caller, as ours hands the last release to its audio thread; the peer's threads pass
// work through a std::mutex and std::condition_variable.
#include "Banks/SeBankFormat.h"
#include "BenchSoundEngine.h"
#include "Platform/SeTextConv.h"
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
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

// A bank as standard containers hold it: its media block, where each media lies in it, and each
// hierarchy item's body by id.
struct IndexedBank
{
    std::unique_ptr<uint8_t[]> media;
    std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> mediaIndex;
    std::unordered_map<uint32_t, std::vector<uint8_t>> items;
};

uint32_t Word(const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// The streaming device's granularity: the largest single transfer of ours.
constexpr size_t Transfer = 16384;

// Reads size bytes in transfers of at most Transfer bytes; stdio reads a request as large as its
// buffer straight into the destination.
bool ReadInTransfers(FILE* file, uint8_t* into, size_t size)
{
    for (size_t at = 0; at < size; at += Transfer)
    {
        const size_t part = std::min(Transfer, size - at);
        if (std::fread(into + at, 1, part, file) != part)
            return false;
    }
    return true;
}

bool ReadIndexed(const std::string& path, IndexedBank& bank)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // stdio's own buffer would be a disk block; the device reads a granularity at a time.
    std::vector<char> buffer(Transfer);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    std::vector<uint8_t> body;
    uint8_t header[8];
    bool ok = true;
    while (ok && std::fread(header, 1, sizeof(header), file) == sizeof(header))
    {
        const uint32_t tag = Word(header);
        const uint32_t size = Word(header + 4);
        if (tag == SE::SE_BANK_TAG_DATA)
        {
            bank.media.reset(new uint8_t[size]);
            ok = ReadInTransfers(file, bank.media.get(), size);
            continue;
        }
        body.resize(size);
        ok = ReadInTransfers(file, body.data(), size);
        if (tag == SE::SE_BANK_TAG_DIDX)
        {
            for (uint32_t at = 0; ok && at + SE::SE_BANK_MEDIA_ENTRY_SIZE <= size; at += SE::SE_BANK_MEDIA_ENTRY_SIZE)
                bank.mediaIndex[Word(&body[at])] = {Word(&body[at + 4]), Word(&body[at + 8])};
        }
        else if (tag == SE::SE_BANK_TAG_HIRC && ok && size >= 4)
        {
            const uint32_t count = Word(body.data());
            uint32_t at = 4;
            for (uint32_t i = 0; i < count && at + SE::SE_BANK_ITEM_HEADER_SIZE + 4 <= size; ++i)
            {
                const uint32_t itemSize = Word(&body[at + 1]);
                const uint8_t* item = &body[at + SE::SE_BANK_ITEM_HEADER_SIZE];
                if (itemSize < 4 || at + SE::SE_BANK_ITEM_HEADER_SIZE + itemSize > size)
                    break;
                bank.items[Word(item)].assign(item, item + itemSize);
                at += SE::SE_BANK_ITEM_HEADER_SIZE + itemSize;
            }
        }
    }
    std::fclose(file);
    return ok && bank.media && !bank.items.empty();
}

// A thread that runs the jobs posted to it one at a time, in order.
class JobThread
{
public:
    JobThread() : m_thread([this] { Run(); }) {}
    ~JobThread()
    {
        Post(nullptr);
        m_thread.join();
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // An empty job stops the thread.
    void Post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void Run()
    {
        for (;;)
        {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> guard(m_mutex);
                m_wake.wait(guard, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            if (!job)
                return;
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::thread m_thread;
};

// What a blocking call waits on: set once by the thread that finished its work.
class Completion
{
public:
    void Signal()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_done = true;
        }
        m_cond.notify_one();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_cond.wait(guard, [this] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_done = false;
};

void BankLoad_StdContainers(benchmark::State& state)
{
    const std::string path = AudioDir + "TestBank.bnk";
    JobThread loader;
    JobThread audio;
    size_t items = 0;
    size_t media = 0;
    for (auto _ : state)
    {
        auto bank = std::make_unique<IndexedBank>();
        bool loaded = false;
        Completion load;
        loader.Post(
            [&]
            {
                loaded = ReadIndexed(path, *bank);
                load.Signal();
            });
        load.Wait();
        if (!loaded)
        {
            state.SkipWithError("TestBank.bnk did not read (build the GameData target)");
            break;
        }
        items = bank->items.size();
        media = bank->mediaIndex.size();
        benchmark::DoNotOptimize(items);

        // The unload travels as ours does: to the loader thread, then to the audio thread.
        Completion unload;
        IndexedBank* held = bank.release();
        loader.Post(
            [&audio, &unload, held]
            {
                audio.Post(
                    [&unload, held]
                    {
                        delete held;
                        unload.Signal();
                    });
            });
        unload.Wait();
    }
    // Set once, after the loop: ours sets no counters while it is timed.
    state.counters["items"] = static_cast<double>(items);
    state.counters["media"] = static_cast<double>(media);
}
} // namespace

BENCHMARK(BankLoad_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BankLoad_StdContainers)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
