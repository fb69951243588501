#include "ManualDeferredHook.h"
#include "ObservedHook.h"
#include "StreamingTestEnv.h"

#include "Streaming/CSeAutoStmBase.h"
#include "Streaming/Devices/CSeDeviceBase.h"
#include "Streaming/Devices/CSeIOMemMgr.h"
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace SE;
using namespace SE::StreamMgr;
using StreamingTestEnv::ManualDeferredHook;
using StreamingTestEnv::ObservedHook;
using StreamingTestEnv::Wide;

namespace
{
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 4099) & 0xFF);
    return bytes;
}

SeAutoStmHeuristics Heuristics(float throughput, uint32_t loopStart = 0, uint32_t loopEnd = 0, SePriority priority = 50)
{
    return SeAutoStmHeuristics{throughput, loopStart, loopEnd, 0, priority};
}

CSeAutoStmBase& Task(ISeAutoStream* stream)
{
    return *static_cast<CSeAutoStmBase*>(stream);
}

// Polls the condition for up to ten seconds.
template <class TCondition>
bool WaitFor(TCondition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Polls until the stream offers at least that many bytes.
bool WaitForAvailable(ISeAutoStream* stream, uint32_t bytes)
{
    return WaitFor(
        [&]
        {
            uint32_t available = 0;
            stream->QueryBufferingStatus(available);
            return available >= bytes;
        });
}

// Takes every buffer to the end of the file, in order.
std::string ReadAll(ISeAutoStream* stream)
{
    std::string copy;
    for (;;)
    {
        void* buffer = nullptr;
        uint32_t size = 0;
        const SERESULT result = stream->GetBuffer(buffer, size, true);
        if (result != SE_DataReady && result != SE_NoMoreData)
        {
            ADD_FAILURE() << "GetBuffer gave " << result;
            return copy;
        }
        copy.append(static_cast<const char*>(buffer), size);
        if (buffer)
        {
            EXPECT_EQ(stream->ReleaseBuffer(), SE_Success);
        }
        if (result == SE_NoMoreData)
            return copy;
    }
}

// The streams a test opened: one left open (a failed assertion) would keep its device from
// stopping, so the fixtures destroy the rest before the device.
class OpenStreams
{
public:
    ISeAutoStream* Keep(ISeAutoStream* stream)
    {
        if (stream)
            m_open.push_back(stream);
        return stream;
    }
    void Destroy(ISeAutoStream* stream)
    {
        m_open.erase(std::find(m_open.begin(), m_open.end(), stream));
        stream->Destroy();
    }
    void DestroyAll()
    {
        for (ISeAutoStream* stream : m_open)
            stream->Destroy();
        m_open.clear();
    }

private:
    std::vector<ISeAutoStream*> m_open;
};

class AutoStmTest : public StreamingTestEnv::DiskStreamingTest<ObservedHook>
{
protected:
    ISeAutoStream* Open(
        const std::string& content, const SeAutoStmHeuristics& heuristics, SeAutoStmBufSettings* settings = nullptr)
    {
        TestSupport::WriteWholeFile(m_dir / "file.bin", content);
        return OpenExisting("file.bin", heuristics, settings);
    }
    ISeAutoStream* OpenExisting(const std::string& name, const SeAutoStmHeuristics& heuristics,
        SeAutoStmBufSettings* settings = nullptr, SERESULT expected = SE_Success)
    {
        SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};
        ISeAutoStream* stream = nullptr;
        EXPECT_EQ(
            m_mgr->CreateAutoByName(Wide((m_dir / name).string()).c_str(), &flags, heuristics, settings, stream, true),
            expected);
        if (stream)
        {
            EXPECT_TRUE(flags.bIsAutomaticStream);
        }
        return m_streams.Keep(stream);
    }
    size_t ReadsAt(uint64_t position)
    {
        size_t count = 0;
        for (const ObservedHook::Transfer& transfer : m_io.Transfers())
            count += transfer.position == position;
        return count;
    }
    void TearDown() override
    {
        m_streams.DestroyAll();
        DiskStreamingTest::TearDown();
    }
    void Destroy(ISeAutoStream* stream) { m_streams.Destroy(stream); }

    TestSupport::TempDir m_dir;
    OpenStreams m_streams;
};
} // namespace

TEST_F(AutoStmTest, ReadsAheadUntilTheTargetAtTheThroughputAndNoFurther)
{
    // 380 ms at 44.1 bytes per ms asks for 16758 bytes: two transfers of the full granularity. A
    // loop that ends where it starts is no loop.
    struct Case
    {
        uint32_t loopStart, loopEnd;
    } cases[] = {{0, 0}, {8192, 8192}, {9000, 5000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loopStart);
        const size_t before = m_io.NumTransfers();
        ISeAutoStream* stream = Open(Pattern(200000), Heuristics(44.1f, c.loopStart, c.loopEnd));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetNominalBuffering(), 16758u);
        ASSERT_EQ(stream->Start(), SE_Success);
        ASSERT_TRUE(WaitForAvailable(stream, 32768));
        EXPECT_FALSE(Task(stream).ReadyForIO());
        EXPECT_EQ(Task(stream).GetBufferedSize(), 32768u);
        const std::vector<ObservedHook::Transfer> transfers = m_io.Transfers();
        ASSERT_EQ(transfers.size() - before, 2u);
        EXPECT_EQ(transfers[before].position, 0u);
        EXPECT_EQ(transfers[before + 1].position, 16384u);
        EXPECT_EQ(transfers[before + 1].size, 16384u);
        SeAutoStmHeuristics stored{};
        stream->GetHeuristics(stored);
        EXPECT_EQ(stored.uLoopEnd, 0u);
        Destroy(stream);
    }
}

TEST_F(AutoStmTest, SchedulingFlagsFollowTheRunTheLoopAndTheEndOfTheReadAhead)
{
    // Once the read-ahead settles: a running stream is scheduled until its read-ahead reaches the
    // end of a file without a loop, and needs a transfer only below its target; a stopped one is
    // neither. The end-of-file flag shows in GetBuffer once the client has taken the last buffer.
    struct Case
    {
        float throughput; // 1 asks for 380 bytes, one transfer; 1e6 for more than the file
        uint32_t loopEnd;
        bool stop;
        bool scheduled;
    };
    // 259.2 asks for 98,496 bytes: a loop over the whole file settles right after its second
    // read of the file's last 100 bytes, its read-ahead at the end of the file.
    constexpr uint32_t fileSize = 3 * 16384 + 100;
    const Case cases[] = {{1.0f, 0, false, true}, {1.0e6f, 0, false, false}, {1.0f, 20000, false, true},
        {259.2f, fileSize, false, true}, {1.0f, 0, true, false}, {1.0e6f, 20000, true, false}};
    const std::string content = Pattern(fileSize);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.throughput << " " << c.loopEnd << " " << c.stop);
        ISeAutoStream* stream = Open(content, Heuristics(c.throughput, 0, c.loopEnd));
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(Task(stream).RequiresScheduling());
        ASSERT_EQ(stream->Start(), SE_Success);
        const uint32_t settled = c.throughput > 1.0f && c.loopEnd == 0 ? static_cast<uint32_t>(content.size()) : 16384u;
        ASSERT_TRUE(WaitForAvailable(stream, settled));
        if (c.stop)
        {
            ASSERT_EQ(stream->Stop(), SE_Success);
        }
        EXPECT_TRUE(WaitFor([&] { return !Task(stream).ReadyForIO(); }));
        EXPECT_EQ(Task(stream).RequiresScheduling(), c.scheduled);
        if (!c.stop && c.loopEnd == 0)
        {
            EXPECT_EQ(ReadAll(stream), content);
            EXPECT_FALSE(Task(stream).RequiresScheduling());
            EXPECT_FALSE(Task(stream).ReadyForIO());
            void* buffer = nullptr;
            uint32_t size = 0;
            EXPECT_EQ(stream->GetBuffer(buffer, size, false), SE_NoMoreData);
        }
        Destroy(stream);
    }
}

namespace
{
// The game's device with a cache as large as its I/O memory.
class CachingAutoStmTest : public AutoStmTest
{
protected:
    SeStreamingDeviceSettings DeviceSettings() const override
    {
        SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
        settings.fMaxCacheRatio = 2.0f;
        return settings;
    }
};
} // namespace

TEST_F(CachingAutoStmTest, StreamsInAndOutOfTheCacheReadTogetherAndTheCachedDataServesTheNextStreamOfItsFile)
{
    // A stream opened by its id keeps its data in the cache; one opened by name does not. Read at
    // once on two threads, each gets its own file, and a later stream of the same id finds every
    // buffer in the cache, without a read.
    const std::string byId = Pattern(5 * 16384 + 10);
    std::string byName = Pattern(4 * 16384 + 333);
    std::reverse(byName.begin(), byName.end());
    TestSupport::WriteWholeFile(m_dir / "77.wem", byId);
    TestSupport::WriteWholeFile(m_dir / "plain.bin", byName);
    ASSERT_EQ(m_io.SetBasePath(Wide(m_dir.Path().string() + "/").c_str()), SE_Success);
    // Any codec but a bank's: a media file, "<id>.wem" under the base path.
    constexpr uint32_t mediaCodec = 4;
    SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, mediaCodec, 0, nullptr, false, 0, false, 0};
    const SeAutoStmHeuristics heuristics = Heuristics(1.0e6f);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ISeAutoStream* cached = nullptr;
        ASSERT_EQ(m_mgr->CreateAutoById(77, &flags, heuristics, nullptr, cached, true), SE_Success);
        m_streams.Keep(cached);
        ISeAutoStream* uncached = OpenExisting("plain.bin", heuristics);
        ASSERT_NE(uncached, nullptr);
        ASSERT_EQ(cached->Start(), SE_Success);
        ASSERT_EQ(uncached->Start(), SE_Success);
        std::string cachedCopy;
        std::thread other([&] { cachedCopy = ReadAll(cached); });
        EXPECT_EQ(ReadAll(uncached), byName);
        other.join();
        EXPECT_EQ(cachedCopy, byId);
        Destroy(uncached);
        Destroy(cached);
    }
    const size_t before = m_io.NumTransfers();
    ISeAutoStream* again = nullptr;
    ASSERT_EQ(m_mgr->CreateAutoById(77, &flags, heuristics, nullptr, again, true), SE_Success);
    m_streams.Keep(again);
    ASSERT_EQ(again->Start(), SE_Success);
    EXPECT_EQ(ReadAll(again), byId);
    EXPECT_EQ(m_io.NumTransfers(), before);
    Destroy(again);
}

TEST_F(AutoStmTest, GivingABufferBackLeavesTheSchedulingAsTheReadAheadAndTheTargetGiveIt)
{
    // The I/O thread reads ahead to the target; then the client takes and gives back every buffer,
    // waiting, so that only its own reads change the stream. After each buffer given back, the
    // stream is scheduled until its read-ahead reaches the end of the file, and needs a transfer
    // while it is scheduled and its read-ahead is below the target.
    struct Case
    {
        float throughput; // 1 asks for 380 bytes; 259.2 for 98,496, seven buffers; 1e6 for the file
        uint32_t fileSize;
    } cases[] = {{1.0f, 3 * 16384 + 100}, {259.2f, 8 * 16384 + 100}, {1.0e6f, 3 * 16384 + 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.throughput << " " << c.fileSize);
        const std::string content = Pattern(c.fileSize);
        ISeAutoStream* stream = Open(content, Heuristics(c.throughput));
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->Start(), SE_Success);
        // The read-ahead is over once the data read reaches the target or the end of the file: a
        // stream that needs no transfer may only have one in flight on a busy machine.
        ASSERT_TRUE(WaitForAvailable(stream, std::min(stream->GetNominalBuffering(), c.fileSize)));
        ASSERT_TRUE(WaitFor([&] { return !Task(stream).ReadyForIO(); }));
        std::string read;
        for (;;)
        {
            void* buffer = nullptr;
            uint32_t size = 0;
            const SERESULT result = stream->GetBuffer(buffer, size, true);
            ASSERT_TRUE(result == SE_DataReady || result == SE_NoMoreData);
            if (buffer)
            {
                read.append(static_cast<const char*>(buffer), size);
                ASSERT_EQ(stream->ReleaseBuffer(), SE_Success);
                const uint32_t buffered = Task(stream).GetBufferedSize();
                const bool readAheadAtEnd = stream->GetPosition(nullptr) + buffered >= c.fileSize;
                EXPECT_EQ(Task(stream).RequiresScheduling(), !readAheadAtEnd);
                EXPECT_EQ(Task(stream).ReadyForIO(), !readAheadAtEnd && stream->GetNominalBuffering() > buffered);
            }
            if (result == SE_NoMoreData)
                break;
        }
        EXPECT_EQ(read, content);
        Destroy(stream);
    }
}

TEST_F(AutoStmTest, HeuristicsAreStoredAsTheStreamCanServeThem)
{
    struct Case
    {
        const char* name;
        SeAutoStmHeuristics in;
        uint32_t blockSize, fileSize;
        float throughput;
        uint32_t loopStart, loopEnd;
    } cases[] = {
        {"throughput below 1", {0.5f, 0, 0, 0, 50}, 1, 10000, 1.0f, 0, 0},
        {"loop end past the file", {100.0f, 0, 20000, 0, 50}, 1, 10000, 100.0f, 0, 10000},
        {"loop start to the block", {100.0f, 4097, 8000, 0, 50}, 512, 10000, 100.0f, 4096, 8000},
        {"loop end at its start", {100.0f, 8192, 8192, 0, 50}, 1, 20000, 100.0f, 8192, 0},
        {"loop end before its start", {100.0f, 9000, 5000, 0, 50}, 1, 20000, 100.0f, 9000, 0},
        {"loop start past the file", {100.0f, 12000, 20000, 0, 50}, 1, 10000, 100.0f, 12000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_io.SetBlockSize(c.blockSize);
        for (bool later : {false, true})
        {
            ISeAutoStream* stream = Open(Pattern(c.fileSize), later ? Heuristics(7.0f) : c.in);
            ASSERT_NE(stream, nullptr);
            if (later)
            {
                ASSERT_EQ(stream->SetHeuristics(c.in), SE_Success);
            }
            SeAutoStmHeuristics stored{};
            stream->GetHeuristics(stored);
            EXPECT_EQ(stored.fThroughput, c.throughput);
            EXPECT_EQ(stored.uLoopStart, c.loopStart);
            EXPECT_EQ(stored.uLoopEnd, c.loopEnd);
            EXPECT_EQ(stored.uMinNumBuffers, 1u);
            Destroy(stream);
        }
    }
}

TEST_F(AutoStmTest, InvalidHeuristicsAreRefused)
{
    TestSupport::WriteWholeFile(m_dir / "file.bin", Pattern(1000));
    const uint32_t used = ManagerPoolUsed();
    EXPECT_EQ(OpenExisting("file.bin", Heuristics(10.0f, 0, 0, 101), nullptr, SE_InvalidParameter), nullptr);
    EXPECT_EQ(OpenExisting("file.bin", Heuristics(10.0f, 0, 0, -1), nullptr, SE_InvalidParameter), nullptr);
    EXPECT_EQ(OpenExisting("file.bin", Heuristics(-1.0f), nullptr, SE_InvalidParameter), nullptr);
    EXPECT_EQ(OpenExisting("missing.bin", Heuristics(10.0f), nullptr, SE_FileNotFound), nullptr);
    EXPECT_EQ(ManagerPoolUsed(), used);

    ISeAutoStream* stream = OpenExisting("file.bin", Heuristics(10.0f));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->SetHeuristics(Heuristics(10.0f, 0, 0, 101)), SE_InvalidParameter);
    Destroy(stream);
}

TEST_F(AutoStmTest, BufferSettingsGiveTheSizesOfTheTransfers)
{
    struct Case
    {
        SeAutoStmBufSettings settings;
        bool given;
        uint32_t hookBlock;
        SERESULT result;
        uint32_t bufferSize, minBufferSize, block;
    } cases[] = {
        {{0, 0, 0}, false, 1, SE_Success, 16384, 1, 1},
        {{0, 0, 0}, true, 1, SE_Success, 16384, 1, 1},
        {{8192, 0, 0}, true, 1, SE_Success, 8192, 8192, 1},
        {{0, 2048, 0}, true, 1, SE_Success, 16384, 2048, 1},
        {{0, 0, 3}, true, 1, SE_Success, 16383, 3, 3},
        {{0, 0, 6}, true, 4, SE_Success, 16380, 12, 12},
        {{0, 100, 512}, true, 512, SE_Success, 16384, 512, 512},
        {{0, 1000, 512}, true, 512, SE_Success, 16384, 1024, 512},
        {{0, 20000, 0}, true, 1, SE_Fail, 0, 0, 0},
        {{20000, 0, 0}, true, 1, SE_Fail, 0, 0, 0},
        {{5000, 0, 3}, true, 1, SE_Fail, 0, 0, 0},
        // The least common multiple no longer fits 32 bits, nor a transfer.
        {{0, 0, 0xFFFFFFFFu}, true, 2, SE_Fail, 0, 0, 0},
    };
    TestSupport::WriteWholeFile(m_dir / "file.bin", Pattern(70000));
    const uint32_t used = ManagerPoolUsed();
    for (Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.settings.uBufferSize << "/" << c.settings.uMinBufferSize << "/"
                                        << c.settings.uBlockSize << " on " << c.hookBlock);
        m_io.SetBlockSize(c.hookBlock);
        // The stream of the case before is freed by the I/O thread.
        ASSERT_TRUE(WaitFor([&] { return ManagerPoolUsed() == used; }));
        ISeAutoStream* stream = OpenExisting("file.bin", Heuristics(10.0f), c.given ? &c.settings : nullptr, c.result);
        if (c.result != SE_Success)
        {
            EXPECT_EQ(stream, nullptr);
            EXPECT_EQ(ManagerPoolUsed(), used);
            continue;
        }
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(Task(stream).GetBufferSize(), c.bufferSize);
        EXPECT_EQ(Task(stream).GetMinBufferSize(), c.minBufferSize);
        EXPECT_EQ(Task(stream).GetEffectiveBlockSize(), c.block);
        Destroy(stream);
    }
}

TEST_F(AutoStmTest, ClientStatusesBeforeDuringAndAfterTheFile)
{
    const std::string content = Pattern(1000);
    ISeAutoStream* stream = Open(content, Heuristics(10.0f));
    ASSERT_NE(stream, nullptr);
    void* buffer = &buffer;
    uint32_t size = 1;
    // Nothing read before the start: no data, and no wait on a stream that is not running.
    EXPECT_EQ(stream->GetBuffer(buffer, size, false), SE_NoDataReady);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(stream->GetBuffer(buffer, size, true), SE_Fail);
    EXPECT_EQ(stream->ReleaseBuffer(), SE_Fail);
    EXPECT_EQ(m_io.NumTransfers(), 0u);

    ASSERT_EQ(stream->Start(), SE_Success);
    ASSERT_EQ(stream->GetBuffer(buffer, size, true), SE_NoMoreData);
    ASSERT_EQ(size, 1000u);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), size), content);
    bool endOfFile = false;
    EXPECT_EQ(stream->GetPosition(&endOfFile), 0u);
    EXPECT_FALSE(endOfFile);
    EXPECT_EQ(stream->ReleaseBuffer(), SE_Success);
    EXPECT_EQ(stream->GetPosition(&endOfFile), 1000u);
    EXPECT_TRUE(endOfFile);

    EXPECT_EQ(stream->GetBuffer(buffer, size, false), SE_NoMoreData);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(stream->GetBuffer(buffer, size, true), SE_NoMoreData);
    uint32_t available = 1;
    EXPECT_EQ(stream->QueryBufferingStatus(available), SE_NoMoreData);
    EXPECT_EQ(available, 0u);
    EXPECT_EQ(stream->ReleaseBuffer(), SE_Fail);
    EXPECT_EQ(m_io.NumTransfers(), 1u);
    Destroy(stream);
}

TEST_F(AutoStmTest, WholeFileReadsBackInOrder)
{
    const std::string content = Pattern(3 * 1024 * 1024 + 12345);
    ISeAutoStream* stream = Open(content, Heuristics(1000.0f));
    ASSERT_NE(stream, nullptr);
    SeStreamInfo info{};
    stream->GetInfo(info);
    EXPECT_EQ(info.uSize, content.size());
    EXPECT_TRUE(info.bIsOpen);
    ASSERT_EQ(stream->Start(), SE_Success);
    EXPECT_TRUE(ReadAll(stream) == content);
    uint64_t next = 0;
    for (const ObservedHook::Transfer& transfer : m_io.Transfers())
    {
        EXPECT_EQ(transfer.position, next);
        next += transfer.size;
    }
    EXPECT_EQ(next, content.size());
    Destroy(stream);
}

TEST_F(AutoStmTest, ReadAheadWrapsAtTheLoopEndAndServesTheLoopStartWithoutARead)
{
    const std::string content = Pattern(65536);
    ISeAutoStream* stream = Open(content, Heuristics(100.0f, 4096, 20000));
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Start(), SE_Success);
    void* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(stream->GetBuffer(buffer, size, true), SE_DataReady);
    EXPECT_EQ(size, 16384u);
    ASSERT_EQ(stream->GetBuffer(buffer, size, true), SE_DataReady);
    // The buffer straddling the loop end is handed out whole; its part up to the loop end counts.
    ASSERT_EQ(size, 16384u);
    EXPECT_EQ(std::memcmp(buffer, content.data() + 16384, size), 0);
    EXPECT_EQ(stream->ReleaseBuffer(), SE_Success);
    EXPECT_EQ(stream->ReleaseBuffer(), SE_Success);
    ASSERT_TRUE(WaitForAvailable(stream, 16384));
    EXPECT_GE(ReadsAt(4096), 1u);
    for (const ObservedHook::Transfer& transfer : m_io.Transfers())
        EXPECT_TRUE(transfer.position == 0 || transfer.position == 16384 || transfer.position == 4096);

    int64_t moved = 0;
    ASSERT_EQ(stream->SetPosition(4096, SE_MoveBegin, &moved), SE_Success);
    EXPECT_EQ(moved, 4096);
    ASSERT_EQ(stream->GetBuffer(buffer, size, false), SE_DataReady);
    ASSERT_EQ(size, 16384u);
    EXPECT_EQ(std::memcmp(buffer, content.data() + 4096, size), 0);
    EXPECT_EQ(stream->GetPosition(nullptr), 4096u);
    Destroy(stream);
}

TEST_F(AutoStmTest, SettingThePositionElsewhereDropsTheReadAhead)
{
    const std::string content = Pattern(200000);
    ISeAutoStream* stream = Open(content, Heuristics(44.1f));
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Start(), SE_Success);
    ASSERT_TRUE(WaitForAvailable(stream, 32768));

    struct Case
    {
        int64_t move;
        SeMoveMethod method;
        SERESULT result;
        uint64_t position;
    } cases[] = {
        {100000, SE_MoveBegin, SE_Success, 100000},
        {-50000, SE_MoveCurrent, SE_Success, 50000},
        {-20000, SE_MoveEnd, SE_Success, 180000},
        {-1, SE_MoveBegin, SE_InvalidParameter, 180000},
        {10, static_cast<SeMoveMethod>(3), SE_InvalidParameter, 180000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.move);
        EXPECT_EQ(stream->SetPosition(c.move, c.method, nullptr), c.result);
        EXPECT_EQ(stream->GetPosition(nullptr), c.position);
    }
    void* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(stream->GetBuffer(buffer, size, true), SE_DataReady);
    ASSERT_EQ(size, 16384u);
    EXPECT_EQ(std::memcmp(buffer, content.data() + 180000, size), 0);
    EXPECT_GE(ReadsAt(180000), 1u);
    ASSERT_EQ(stream->GetBuffer(buffer, size, true), SE_NoMoreData);
    ASSERT_EQ(size, 20000u - 16384u);
    EXPECT_EQ(std::memcmp(buffer, content.data() + 196384, size), 0);
    Destroy(stream);
}

TEST_F(AutoStmTest, HookFailureLeavesTheStreamInError)
{
    ISeAutoStream* stream = Open(Pattern(50000), Heuristics(44.1f));
    ASSERT_NE(stream, nullptr);
    m_io.Fail();
    ASSERT_EQ(stream->Start(), SE_Success);
    void* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(stream->GetBuffer(buffer, size, true), SE_Fail);
    uint32_t available = 0;
    EXPECT_EQ(stream->QueryBufferingStatus(available), SE_Fail);
    EXPECT_EQ(stream->Start(), SE_Fail);
    Destroy(stream);
}

TEST_F(AutoStmTest, MinimalBufferSizeTheGranularityCannotServeIsAnError)
{
    ISeAutoStream* stream = Open(Pattern(50000), Heuristics(44.1f));
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Start(), SE_Success);
    ASSERT_EQ(stream->SetMinimalBufferSize(4096), SE_Success);
    EXPECT_EQ(Task(stream).GetMinBufferSize(), 4096u);
    EXPECT_EQ(stream->SetMinimalBufferSize(20000), SE_Fail);
    void* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(stream->GetBuffer(buffer, size, true), SE_Fail);
    Destroy(stream);
}

TEST_F(AutoStmTest, DestroyedWhileItsTransferRunsTheStreamIsFreedWhenItReturns)
{
    TestSupport::WriteWholeFile(m_dir / "file.bin", Pattern(50000));
    const uint32_t used = ManagerPoolUsed();
    ISeAutoStream* stream = OpenExisting("file.bin", Heuristics(44.1f));
    ASSERT_NE(stream, nullptr);
    m_io.Hold();
    ASSERT_EQ(stream->Start(), SE_Success);
    ASSERT_TRUE(m_io.WaitUntilEntered());
    Destroy(stream);
    EXPECT_GT(ManagerPoolUsed(), used);
    m_io.Release();
    EXPECT_TRUE(WaitFor([&] { return ManagerPoolUsed() == used; }));
    EXPECT_EQ(CSeStreamMgr::GetDevice(m_io.GetDeviceID())->GetIOMemMgr().GetNumFreeViews(), 128u);
}

namespace
{
// Two views of I/O memory: one stream can take them all.
class SmallMemoryAutoStmTest : public AutoStmTest
{
protected:
    SeStreamingDeviceSettings DeviceSettings() const override
    {
        SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
        settings.uIOMemorySize = 2 * 16384;
        return settings;
    }
};
} // namespace

TEST_F(SmallMemoryAutoStmTest, WithEveryViewTakenStandardReadsGoOnAndGivingOneBackResumesReading)
{
    const std::string content = Pattern(200000);
    ISeAutoStream* stream = Open(content, Heuristics(1000.0f));
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Start(), SE_Success);
    ASSERT_TRUE(WaitForAvailable(stream, 32768));
    uint32_t available = 0;
    EXPECT_TRUE(WaitFor([&] { return stream->QueryBufferingStatus(available) == SE_NoMoreData; }));
    EXPECT_TRUE(CSeStreamMgr::GetDevice(m_io.GetDeviceID())->IsMemoryIdle());
    EXPECT_EQ(available, 32768u);
    EXPECT_EQ(m_io.NumTransfers(), 2u);

    TestSupport::WriteWholeFile(m_dir / "other.bin", Pattern(3000));
    ISeStdStream* standard = nullptr;
    ASSERT_EQ(OpenPath((m_dir / "other.bin").string(), standard), SE_Success);
    std::vector<char> data(3000);
    uint32_t got = 0;
    EXPECT_EQ(standard->Read(data.data(), 3000, true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(got, 3000u);
    standard->Destroy();

    void* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(stream->GetBuffer(buffer, size, false), SE_DataReady);
    EXPECT_EQ(stream->ReleaseBuffer(), SE_Success);
    ASSERT_TRUE(WaitForAvailable(stream, 32768));
    EXPECT_GE(ReadsAt(32768), 1u);
    Destroy(stream);
}

namespace
{
class DeferredAutoStmTest : public StreamingTestEnv::StreamMgrTest
{
protected:
    void SetUp() override
    {
        StreamMgrTest::SetUp();
        CSeStreamMgr::SetFileLocationResolver(&m_hook);
        // The game's eight transfers at once.
        m_hook.deviceId = CSeStreamMgr::CreateDevice(StreamingTestEnv::DeferredSettings(8, 8 * 16384), &m_hook);
        ASSERT_NE(m_hook.deviceId, SE_INVALID_DEVICE_ID);
    }
    void TearDown() override
    {
        m_hook.StartWorker();
        m_streams.DestroyAll();
        m_hook.StopWorker();
        StreamMgrTest::TearDown();
    }
    uint32_t ManagerPoolSize() const override { return 1 << 20; }
    ISeAutoStream* Open(const std::string& content)
    {
        TestSupport::WriteWholeFile(m_dir / "file.bin", content);
        ISeAutoStream* stream = nullptr;
        EXPECT_EQ(m_mgr->CreateAutoByName(
                      Wide((m_dir / "file.bin").string()).c_str(), nullptr, Heuristics(1000.0f), nullptr, stream, true),
            SE_Success);
        return m_streams.Keep(stream);
    }

    ManualDeferredHook m_hook;
    TestSupport::TempDir m_dir;
    OpenStreams m_streams;
};
} // namespace

TEST_F(DeferredAutoStmTest, TransfersReturningNewestFirstStillReachTheClientInFileOrder)
{
    const std::string content = Pattern(1024 * 1024 + 777);
    const uint32_t used = ManagerPoolUsed();
    ISeAutoStream* stream = Open(content);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Start(), SE_Success);
    // Several transfers are in flight before any returns.
    ASSERT_TRUE(m_hook.WaitForPending(3));
    m_hook.StartWorker();
    EXPECT_TRUE(ReadAll(stream) == content);
    m_streams.Destroy(stream);
    EXPECT_TRUE(WaitFor([&] { return ManagerPoolUsed() == used; }));
}

TEST_F(DeferredAutoStmTest, MovingAwayCancelsTheTransfersInFlightAtTheHook)
{
    const std::string content = Pattern(500000);
    ISeAutoStream* stream = Open(content);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Start(), SE_Success);
    ASSERT_TRUE(m_hook.WaitForPending(3));
    ASSERT_EQ(stream->SetPosition(300000, SE_MoveBegin, nullptr), SE_Success);
    EXPECT_GE(m_hook.cancels.load(), 3);
    m_hook.StartWorker();
    void* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(stream->GetBuffer(buffer, size, true), SE_DataReady);
    EXPECT_EQ(std::memcmp(buffer, content.data() + 300000, size), 0);
    m_streams.Destroy(stream);
}

TEST(IOMemMgrTest, CachedViewsServeOnlyRequestsTheirDataFits)
{
    SePoolTableSettings pools{20};
    ASSERT_EQ(MemoryMgr::Init(&pools), SE_Success);
    SeStreamingSettings streaming{65536};
    ISeStreamMgr* mgr = CSeStreamMgr::Create(streaming);
    ASSERT_NE(mgr, nullptr);
    for (float ratio : {1.0f, 2.0f})
    {
        SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
        settings.uIOMemorySize = 4 * 16384;
        settings.fMaxCacheRatio = ratio;
        CSeIOMemMgr memory;
        ASSERT_EQ(memory.Init(settings), SE_Success);
        SeIOView* view = memory.TakeFreeView(7, 0, 16384);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(memory.GetNumFreeViews(), 3u);
        memory.ReleaseView(view);
        EXPECT_EQ(memory.GetNumFreeViews(), 4u);

        struct Case
        {
            SeFileID file;
            uint64_t position;
            uint32_t minSize, wanted, block;
            bool hit;
        } cases[] = {
            {7, 4096, 1, 16384, 1, true},
            {7, 0, 16384, 16384, 4, true},
            {7, 4096, 1, 8192, 1, false}, // more data than wanted
            {7, 4096, 16384, 16384, 1, false}, // less than the least asked
            {7, 4096, 1, 16384, 5000, false}, // not whole blocks
            {8, 4096, 1, 16384, 1, false},
            {7, 16384, 1, 16384, 1, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << ratio << " " << c.file << "@" << c.position << " " << c.wanted);
            uint32_t offset = 0;
            SeIOView* found = memory.FindCachedView(c.file, c.position, c.minSize, c.wanted, c.block, offset);
            EXPECT_EQ(found != nullptr, c.hit && ratio > 1.0f);
            if (!found)
                continue;
            EXPECT_EQ(found, view);
            EXPECT_EQ(offset, static_cast<uint32_t>(c.position));
            EXPECT_EQ(memory.GetNumFreeViews(), 3u);
            memory.ReleaseView(found);
        }
        memory.Uncache(view);
        uint32_t offset = 0;
        EXPECT_EQ(memory.FindCachedView(7, 4096, 1, 16384, 1, offset), nullptr);
        memory.Term();
    }
    mgr->Destroy();
    MemoryMgr::Term();
}
