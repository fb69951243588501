// Reading a file through a standard stream of the game's blocking device (16 KB transfers, the
// client waiting on each request) against plain pread calls of the same size (16 KB requests
// only); and through an automatic stream that reads ahead in buffers of the granularity, the client
// taking and giving back each buffer, against a pread loop with that buffer size over a 64 MB file.
// A second peer of the standard stream reads each request in pieces of the device's largest
// transfer, as ours must; one of the automatic stream reads into a ring of buffers as large as the
// device's I/O memory.
#include "Streaming/Devices/SeGameDeviceSettings.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/SeTextConv.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/ISeAutoStream.h"
#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr size_t FileSize = 16 * 1024 * 1024;
constexpr size_t LargeFileSize = 64 * 1024 * 1024;

// A file of that size in the temporary folder, removed at exit.
std::string MakeFile(size_t fileSize)
{
    std::string name = "/tmp/lf-streambench-XXXXXX";
    const int fd = mkstemp(name.data());
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i * 31);
    for (size_t done = 0; done < fileSize; done += chunk.size())
    {
        if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
            std::abort();
    }
    close(fd);
    return name;
}

const std::string& LargeBenchFile()
{
    static const std::string path = MakeFile(LargeFileSize);
    static const bool removeAtExit = [] { return std::atexit([] { unlink(path.c_str()); }) == 0; }();
    (void)removeAtExit;
    return path;
}

const std::string& BenchFile()
{
    static const std::string path = MakeFile(FileSize);
    static const bool removeAtExit = [] { return std::atexit([] { unlink(path.c_str()); }) == 0; }();
    (void)removeAtExit;
    return path;
}

void StreamRead_Ours(benchmark::State& state)
{
    const uint32_t requestSize = static_cast<uint32_t>(state.range(0));
    SE::SePoolTableSettings pools{20};
    SE::MemoryMgr::Init(&pools);
    SE::SeStreamingSettings streaming{65536};
    SE::ISeStreamMgr* mgr = SE::StreamMgr::CSeStreamMgr::Create(streaming);
    SE::StreamMgr::CSeDefaultIOHookBlocking io;
    io.Init(SE::GameStreamingDeviceSettings());
    SE::SeWChar path[SE::SE_MAX_PATH];
    SE::Utf8ToUtf16(BenchFile().c_str(), path, SE::SE_MAX_PATH);
    SE::SeFileOpenFlags flags{SE::SE_COMPANY_ID_ENGINE, SE::SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};

    std::vector<char> buffer(requestSize);
    for (auto _ : state)
    {
        SE::ISeStdStream* stream = nullptr;
        if (mgr->CreateStdByName(path, &flags, SE::SE_OpenModeRead, stream, true) != SE::SE_Success)
            std::abort();
        uint32_t got = 0;
        do
            stream->Read(buffer.data(), requestSize, true, 50, 0.0f, got);
        while (got != 0);
        stream->Destroy();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize);

    io.Term();
    mgr->Destroy();
    SE::MemoryMgr::Term();
}

void StreamRead_Pread(benchmark::State& state)
{
    const size_t requestSize = static_cast<size_t>(state.range(0));
    std::vector<char> buffer(requestSize);
    for (auto _ : state)
    {
        const int fd = open(BenchFile().c_str(), O_RDONLY);
        off_t position = 0;
        ssize_t got;
        while ((got = pread(fd, buffer.data(), requestSize, position)) > 0)
            position += got;
        close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize);
}

// The same requests, each read as the device must transfer it: pread calls of at most the
// granularity, so that a request larger than it costs the same number of system calls on both sides.
void StreamRead_PreadInTransfers(benchmark::State& state)
{
    const size_t requestSize = static_cast<size_t>(state.range(0));
    const size_t granularity = SE::GameStreamingDeviceSettings().uGranularity;
    std::vector<char> buffer(requestSize);
    for (auto _ : state)
    {
        const int fd = open(BenchFile().c_str(), O_RDONLY);
        off_t position = 0;
        for (;;)
        {
            size_t got = 0;
            ssize_t piece = 0;
            while (got < requestSize
                && (piece = pread(fd, buffer.data() + got, std::min(granularity, requestSize - got), position + got))
                    > 0)
                got += static_cast<size_t>(piece);
            if (got == 0)
                break;
            position += static_cast<off_t>(got);
        }
        close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize);
}
} // namespace

void AutoStreamRead_Ours(benchmark::State& state)
{
    const uint32_t bufferSize = static_cast<uint32_t>(state.range(0));
    SE::SePoolTableSettings pools{20};
    SE::MemoryMgr::Init(&pools);
    SE::SeStreamingSettings streaming{65536};
    SE::ISeStreamMgr* mgr = SE::StreamMgr::CSeStreamMgr::Create(streaming);
    SE::StreamMgr::CSeDefaultIOHookBlocking io;
    SE::SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
    settings.uGranularity = bufferSize;
    io.Init(settings);
    SE::SeWChar path[SE::SE_MAX_PATH];
    SE::Utf8ToUtf16(LargeBenchFile().c_str(), path, SE::SE_MAX_PATH);
    SE::SeFileOpenFlags flags{SE::SE_COMPANY_ID_ENGINE, SE::SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};
    // A throughput that keeps every buffer of the device's memory read ahead.
    const SE::SeAutoStmHeuristics heuristics{1.0e6f, 0, 0, 0, 50};

    size_t total = 0;
    for (auto _ : state)
    {
        SE::ISeAutoStream* stream = nullptr;
        if (mgr->CreateAutoByName(path, &flags, heuristics, nullptr, stream, true) != SE::SE_Success)
            std::abort();
        stream->Start();
        for (;;)
        {
            void* buffer = nullptr;
            uint32_t size = 0;
            const SE::SERESULT result = stream->GetBuffer(buffer, size, true);
            if (result != SE::SE_DataReady && result != SE::SE_NoMoreData)
                std::abort();
            total += size;
            if (buffer)
                stream->ReleaseBuffer();
            if (result == SE::SE_NoMoreData)
                break;
        }
        stream->Destroy();
    }
    if (total != static_cast<size_t>(state.iterations()) * LargeFileSize)
        std::abort();
    state.SetBytesProcessed(static_cast<int64_t>(total));

    io.Term();
    mgr->Destroy();
    SE::MemoryMgr::Term();
}

void AutoStreamRead_Pread(benchmark::State& state)
{
    const size_t bufferSize = static_cast<size_t>(state.range(0));
    std::vector<char> buffer(bufferSize);
    for (auto _ : state)
    {
        const int fd = open(LargeBenchFile().c_str(), O_RDONLY);
        off_t position = 0;
        ssize_t got;
        while ((got = pread(fd, buffer.data(), bufferSize, position)) > 0)
            position += got;
        close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LargeFileSize);
}

// The same reads, each into the next buffer of a ring as large as the device's I/O memory: the
// device reads ahead into buffers its client may still hold, so each read lands in memory that is
// not the one just read, where the plain loop above keeps refilling one buffer hot in the cache.
void AutoStreamRead_PreadRing(benchmark::State& state)
{
    const size_t bufferSize = static_cast<size_t>(state.range(0));
    const size_t ringSize = SE::GameStreamingDeviceSettings().uIOMemorySize;
    std::vector<char> ring(std::max(ringSize / bufferSize, size_t{1}) * bufferSize);
    for (auto _ : state)
    {
        const int fd = open(LargeBenchFile().c_str(), O_RDONLY);
        off_t position = 0;
        size_t at = 0;
        ssize_t got;
        while ((got = pread(fd, ring.data() + at, bufferSize, position)) > 0)
        {
            position += got;
            at = at + bufferSize < ring.size() ? at + bufferSize : 0;
        }
        close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LargeFileSize);
}

BENCHMARK(StreamRead_Ours)->Arg(16384)->Arg(262144)->Unit(benchmark::kMillisecond);
// Not at 262144: one call for a request four times past the device's largest transfer compares a
// read the device never makes (the pair at that size is PreadInTransfers).
BENCHMARK(StreamRead_Pread)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamRead_PreadInTransfers)->Arg(16384)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoStreamRead_Ours)->Arg(16384)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoStreamRead_Pread)->Arg(16384)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoStreamRead_PreadRing)->Arg(16384)->Arg(262144)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
