#include "ManualDeferredHook.h"
#include "ObservedHook.h"
#include "StreamingTestEnv.h"
#include "Streaming/CSeStdStmBase.h"

#include "TestSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace CSeStdStmTestCases
{

using namespace SE;
using namespace SE::StreamMgr;
using StreamingTestEnv::ManualDeferredHook;
using StreamingTestEnv::ObservedHook;
using StreamingTestEnv::Wide;

namespace
{
using StdStmTest = StreamingTestEnv::DiskStreamingTest<ObservedHook>;

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string Sha256Sum(const std::filesystem::path& path)
{
    std::string command = "sha256sum '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[256] = {};
    const bool read = fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(line, 64) : std::string();
}

// Runs the test's code on the client's thread inside Destroy, once Destroy has found the stream's
// transfer in flight and before it cancels the request.
class DestroySeam
{
public:
    explicit DestroySeam(std::function<void()> meanwhile)
    {
        s_meanwhile = std::move(meanwhile);
        s_ran = false;
        CSeStdStmBase::s_pfnBeforeDestroyCancels = []
        {
            s_ran = true;
            s_meanwhile();
        };
    }
    ~DestroySeam()
    {
        CSeStdStmBase::s_pfnBeforeDestroyCancels = nullptr;
        s_meanwhile = nullptr;
    }
    DestroySeam(const DestroySeam&) = delete;
    DestroySeam& operator=(const DestroySeam&) = delete;
    bool Ran() const { return s_ran; }

private:
    static inline std::function<void()> s_meanwhile;
    static inline bool s_ran = false;
};

// A deferred device whose transfers the test completes.
class DeferredStdStmTest : public StreamingTestEnv::StreamMgrTest
{
protected:
    void SetUp() override
    {
        StreamMgrTest::SetUp();
        CSeStreamMgr::SetFileLocationResolver(&m_hook);
        m_hook.deviceId = CSeStreamMgr::CreateDevice(StreamingTestEnv::DeferredSettings(4), &m_hook);
        ASSERT_NE(m_hook.deviceId, SE_INVALID_DEVICE_ID);
    }
    void TearDown() override
    {
        m_hook.StopWorker();
        StreamMgrTest::TearDown();
    }
    ISeStdStream* Open(const std::string& name, const std::string& content)
    {
        TestSupport::WriteWholeFile(m_dir / name, content);
        ISeStdStream* stream = nullptr;
        EXPECT_EQ(m_mgr->CreateStdByName(Wide((m_dir / name).string()).c_str(), nullptr, SE_OpenModeRead, stream, true),
            SE_Success);
        return stream;
    }

    ManualDeferredHook m_hook;
    TestSupport::TempDir m_dir;
};
} // namespace

TEST_F(StdStmTest, LargeFileReadsBackWithTheSameSha256InGranularityTransfers)
{
    TestSupport::TempDir dir;
    const size_t fileSize = 3 * 1024 * 1024 + 12345;
    TestSupport::WriteWholeFile(dir / "large.bin", Pattern(fileSize));

    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "large.bin").string(), stream), SE_Success);
    SeStreamInfo info{};
    stream->GetInfo(info);
    EXPECT_EQ(info.uSize, fileSize);
    EXPECT_TRUE(info.bIsOpen);
    EXPECT_EQ(info.deviceID, m_io.GetDeviceID());

    std::string copy;
    std::vector<char> buffer(100000);
    for (;;)
    {
        uint32_t got = 0;
        ASSERT_EQ(stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), true, 50, 0.0f, got), SE_Success);
        ASSERT_EQ(stream->GetStatus(), SE_StmStatusCompleted);
        if (got == 0)
            break;
        copy.append(buffer.data(), got);
    }
    bool endOfFile = false;
    EXPECT_EQ(stream->GetPosition(&endOfFile), fileSize);
    EXPECT_TRUE(endOfFile);
    stream->Destroy();

    ASSERT_EQ(copy.size(), fileSize);
    TestSupport::WriteWholeFile(dir / "copy.bin", copy);
    const std::string expected = Sha256Sum(dir / "large.bin");
    ASSERT_EQ(expected.size(), 64u);
    EXPECT_EQ(Sha256Sum(dir / "copy.bin"), expected);

    uint64_t next = 0;
    for (const ObservedHook::Transfer& transfer : m_io.Transfers())
    {
        EXPECT_LE(transfer.size, 16384u);
        EXPECT_EQ(transfer.position, next);
        next += transfer.size;
    }
    EXPECT_EQ(next, fileSize);
}

TEST_F(StdStmTest, MissingFileGivesFileNotFoundAndLeavesNothingAllocated)
{
    TestSupport::TempDir dir;
    const uint32_t used = ManagerPoolUsed();
    ISeStdStream* stream = nullptr;
    EXPECT_EQ(OpenPath((dir / "missing.bnk").string(), stream), SE_FileNotFound);
    EXPECT_EQ(OpenPath((dir / "no" / "folder.bnk").string(), stream), SE_FileNotFound);
    EXPECT_EQ(stream, nullptr);
    // A folder is not a file.
    EXPECT_EQ(OpenPath(dir.Path().string(), stream), SE_Fail);
    EXPECT_EQ(ManagerPoolUsed(), used);
}

TEST_F(StdStmTest, RequestIsSplitIntoGranularityTransfersAndCompletesAfterTheLast)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(50000));
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);
    m_io.Observe(stream);

    std::vector<char> buffer(40000);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 40000, true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(got, 40000u);
    const std::vector<ObservedHook::Transfer> transfers = m_io.Transfers();
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_EQ(transfers[0].size, 16384u);
    EXPECT_EQ(transfers[1].size, 16384u);
    EXPECT_EQ(transfers[2].size, 7232u);
    for (const ObservedHook::Transfer& transfer : transfers)
        EXPECT_EQ(transfer.statusDuring, SE_StmStatusPending);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusCompleted);
    EXPECT_EQ(std::string(buffer.data(), 40000), Pattern(50000).substr(0, 40000));
    uint32_t dataSize = 0;
    EXPECT_EQ(stream->GetData(dataSize), buffer.data());
    EXPECT_EQ(dataSize, 40000u);
    m_io.Observe(nullptr);
    stream->Destroy();
}

TEST_F(StdStmTest, AWaitingClientRunsItsOwnTransfersWhenTheSchedulerChoosesItsStream)
{
    // No other stream needs the device: every transfer of a waiting read is the client's to run,
    // while one that does not wait goes to the I/O thread.
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(50000));
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);
    std::vector<char> buffer(40000);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 40000, true, 50, 0.0f, got), SE_Success);
    ASSERT_EQ(stream->Read(buffer.data(), 8192, false, 50, 0.0f, got), SE_Success);
    while (stream->GetStatus() == SE_StmStatusPending)
        std::this_thread::yield();
    const std::vector<ObservedHook::Transfer> transfers = m_io.Transfers();
    ASSERT_EQ(transfers.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(transfers[i].thread, std::this_thread::get_id());
    EXPECT_NE(transfers[3].thread, std::this_thread::get_id());
    EXPECT_EQ(transfers[3].position, 40000u);
    stream->Destroy();
}

TEST_F(StdStmTest, EachTransferIsHandedTheRequestsDeadlineSharedByTheTransfersLeft)
{
    // A waiting client's first transfer is chosen at the time of its request: its deadline is the
    // request's divided by the transfers it needs, bit for bit as the plain division gives it.
    // Later ones have waited since, so theirs is at most the share of the transfers left, and
    // never below zero.
    struct Case
    {
        uint32_t size;
        float deadline;
    };
    constexpr uint32_t granularity = 16384;
    const Case cases[] = {{1, 40.0f}, {granularity - 1, 40.0f}, {granularity, 7.3f}, {granularity + 1, 7.3f},
        {3 * granularity, 100.0f}, {3 * granularity + 5, 100.0f}, {5 * granularity, 0.0f}, {2 * granularity, 1e-30f},
        {4 * granularity - 1, 3.0e7f}};
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(6 * granularity));
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);
    std::vector<char> buffer(6 * granularity);
    size_t seen = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", deadline " << c.deadline);
        ASSERT_EQ(stream->SetPosition(0, SE_MoveBegin, nullptr), SE_Success);
        uint32_t got = 0;
        ASSERT_EQ(stream->Read(buffer.data(), c.size, true, 50, c.deadline, got), SE_Success);
        ASSERT_EQ(got, c.size);
        const std::vector<ObservedHook::Transfer> transfers = m_io.Transfers();
        const uint32_t count = (c.size + granularity - 1) / granularity;
        ASSERT_EQ(transfers.size(), seen + count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const float share = c.deadline / static_cast<float>(count - i);
            const float handed = transfers[seen + i].deadline;
            if (i == 0)
            {
                EXPECT_EQ(handed, share);
            }
            EXPECT_LE(handed, share) << "transfer " << i;
            EXPECT_GE(handed, 0.0f) << "transfer " << i;
        }
        seen = transfers.size();
    }
    stream->Destroy();
}

// Whether the stream's request left the pending state within 10 s.
bool EndsPending(ISeStdStream* stream)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stream->GetStatus() == SE_StmStatusPending)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(StdStmTest, WaitingAndHandedOverReadsFollowThePositionTheSizeAndTheEndOfTheFile)
{
    // Each read is checked against a plain model of the file: what it returns, where it leaves
    // the stream, and which thread ran its transfers (the client for a waiting read, the I/O
    // thread for one that does not wait, whatever the read before it was).
    constexpr uint32_t FileSize = 40000;
    const std::string content = Pattern(FileSize);
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", content);
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);

    struct Step
    {
        int64_t seekTo; // from the beginning; -1 keeps the position
        uint32_t size;
        bool wait;
    } steps[] = {
        {-1, 40000, true}, // three transfers, the whole file
        {-1, 100, true}, // at the end: nothing
        {0, 16384, false},
        {-1, 16384, true},
        {-1, 16384, false}, // cut at the end
        {39000, 5000, true}, // cut at the end on the client's thread
        {100, 0, true},
        {100, 33000, false},
        {-1, 64, true},
        {-1, 64, false},
        {50000, 64, true}, // beyond the end
        {20000, 20000, true},
    };
    uint64_t position = 0;
    std::vector<char> buffer(40000);
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        if (step.seekTo >= 0)
        {
            ASSERT_EQ(stream->SetPosition(step.seekTo, SE_MoveBegin, nullptr), SE_Success);
            position = static_cast<uint64_t>(step.seekTo);
        }
        const uint32_t expected =
            position < FileSize ? static_cast<uint32_t>(std::min<uint64_t>(step.size, FileSize - position)) : 0;
        const size_t transfersBefore = m_io.NumTransfers();
        uint32_t got = 7;
        ASSERT_EQ(stream->Read(buffer.data(), step.size, step.wait, 50, 0.0f, got), SE_Success);
        if (step.wait)
        {
            EXPECT_EQ(got, expected);
        }
        else
        {
            EXPECT_EQ(got, expected);
            ASSERT_TRUE(EndsPending(stream));
        }
        EXPECT_EQ(stream->GetStatus(), SE_StmStatusCompleted);
        uint32_t dataSize = 0;
        EXPECT_EQ(stream->GetData(dataSize), buffer.data());
        EXPECT_EQ(dataSize, expected);
        EXPECT_EQ(
            std::string(buffer.data(), expected), content.substr(std::min<uint64_t>(position, FileSize), expected));
        position += expected;
        bool endOfFile = false;
        EXPECT_EQ(stream->GetPosition(&endOfFile), position);
        if (expected != 0)
        {
            EXPECT_EQ(endOfFile, position >= FileSize);
        }

        const std::vector<ObservedHook::Transfer> transfers = m_io.Transfers();
        EXPECT_EQ(transfers.size() - transfersBefore, (expected + 16383) / 16384);
        for (size_t t = transfersBefore; t < transfers.size(); ++t)
            EXPECT_EQ(transfers[t].thread == std::this_thread::get_id(), step.wait);
    }

    // A failing transfer on the client's thread ends its read in error, as it would on the I/O
    // thread's.
    m_io.Fail();
    ASSERT_EQ(stream->SetPosition(0, SE_MoveBegin, nullptr), SE_Success);
    uint32_t got = 0;
    EXPECT_EQ(stream->Read(buffer.data(), 64, true, 50, 0.0f, got), SE_Fail);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusError);
    stream->Destroy();
}

TEST_F(StdStmTest, TheSchedulerServesRequestsByDeadlineThenPriorityThenLongestWait)
{
    // The I/O thread is held in a read while the requests are made; then each read's turn is
    // checked against the order of the rule: a request without deadline (0, the most urgent)
    // first, then the nearest deadline; among those without, the highest priority, then the one
    // made first. A waiting client whose stream is not the scheduler's choice leaves its read to
    // the I/O thread's turn; one whose stream is runs it at once.
    struct Request
    {
        SePriority priority;
        float deadlineMs;
        bool wait;
    };
    struct Case
    {
        const char* what;
        std::vector<Request> requests; // in the order they are made
    } cases[] = {
        {"priorities", {{10, 0.0f, false}, {90, 0.0f, false}, {50, 0.0f, false}}},
        {"one priority: first made first", {{50, 0.0f, false}, {50, 0.0f, false}, {50, 0.0f, false}}},
        {"deadlines", {{90, 4000.0f, false}, {10, 0.0f, false}, {50, 2000.0f, false}, {20, 3000.0f, false}}},
        {"a waiting client behind more urgent reads", {{80, 0.0f, false}, {60, 0.0f, false}, {20, 0.0f, true}}},
        {"a waiting client before less urgent reads", {{30, 0.0f, false}, {40, 0.0f, false}, {90, 0.0f, true}}},
        {"waiting clients among others",
            {{30, 0.0f, false}, {70, 0.0f, true}, {50, 0.0f, false}, {10, 0.0f, true}, {60, 1000.0f, false}}},
        // A waiting client's read of one transfer that is not served at once waits behind those
        // made before it, however long ago its stream's last request was made.
        {"one priority: waiting clients after the reads made before them",
            {{50, 0.0f, true}, {50, 0.0f, false}, {50, 0.0f, true}, {50, 0.0f, false}}},
    };

    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(4096));
    const std::string path = (dir / "file.bin").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t n = c.requests.size();
        ISeStdStream* blocker = nullptr;
        ASSERT_EQ(OpenPath(path, blocker), SE_Success);
        std::vector<ISeStdStream*> streams(n);
        for (size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ(OpenPath(path, streams[i]), SE_Success);
            // Each stream's transfer is known by where it reads.
            ASSERT_EQ(streams[i]->SetPosition(static_cast<int64_t>(100 * (i + 1)), SE_MoveBegin, nullptr), SE_Success);
        }
        // The rule, for requests all made: whether request a is served before request b.
        const auto before = [&](size_t a, size_t b)
        {
            const Request& x = c.requests[a];
            const Request& y = c.requests[b];
            if ((x.deadlineMs == 0.0f) != (y.deadlineMs == 0.0f))
                return x.deadlineMs == 0.0f;
            if (x.deadlineMs != 0.0f)
                return x.deadlineMs < y.deadlineMs;
            if (x.priority != y.priority)
                return x.priority > y.priority;
            // Waiting clients make their requests after the others.
            return !x.wait && y.wait;
        };
        const size_t transfersBefore = m_io.NumTransfers();
        std::vector<std::array<char, 64>> buffers(n + 1);
        uint32_t got = 0;
        m_io.Hold();
        ASSERT_EQ(blocker->Read(buffers[n].data(), 64, false, 100, 0.0f, got), SE_Success);
        ASSERT_TRUE(m_io.WaitUntilEntered());

        // Waiting clients come last, once every other request is made.
        std::vector<std::thread> clients;
        std::vector<SERESULT> results(n, SE_Fail);
        std::vector<size_t> waitingForIO;
        size_t inHook = 1;
        for (int pass = 0; pass < 2; ++pass)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const Request& r = c.requests[i];
                if (r.wait != (pass == 1))
                    continue;
                if (!r.wait)
                {
                    ASSERT_EQ(
                        streams[i]->Read(buffers[i].data(), 64, false, r.priority, r.deadlineMs, got), SE_Success);
                    waitingForIO.push_back(i);
                    continue;
                }
                clients.emplace_back(
                    [&, i, r]
                    {
                        uint32_t size = 0;
                        results[i] = streams[i]->Read(buffers[i].data(), 64, true, r.priority, r.deadlineMs, size);
                    });
                // Its request is made once it is pending. The scheduler's choice among the
                // requests made so far runs at once on its client's thread, and is seen when it
                // reaches the hook; any other waits for the I/O thread.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (streams[i]->GetStatus() == SE_StmStatusIdle && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                if (std::none_of(waitingForIO.begin(), waitingForIO.end(), [&](size_t j) { return before(j, i); }))
                {
                    ++inHook;
                    while (
                        m_io.NumTransfers() - transfersBefore < inHook && std::chrono::steady_clock::now() < deadline)
                        std::this_thread::yield();
                }
                else
                {
                    waitingForIO.push_back(i);
                }
            }
        }
        m_io.Release();
        for (std::thread& client : clients)
            client.join();
        for (size_t i = 0; i < n; ++i)
        {
            ASSERT_TRUE(EndsPending(streams[i]));
            EXPECT_EQ(streams[i]->GetStatus(), SE_StmStatusCompleted);
            if (c.requests[i].wait)
            {
                EXPECT_EQ(results[i], SE_Success);
            }
            EXPECT_EQ(std::string(buffers[i].data(), 64), Pattern(4096).substr(100 * (i + 1), 64));
        }
        ASSERT_TRUE(EndsPending(blocker));

        std::vector<size_t> expected(n);
        for (size_t i = 0; i < n; ++i)
            expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(), before);
        const std::vector<ObservedHook::Transfer> transfers = m_io.Transfers();
        ASSERT_EQ(transfers.size() - transfersBefore, n + 1);
        std::vector<size_t> order;
        for (size_t t = transfersBefore + 1; t < transfers.size(); ++t)
            order.push_back(transfers[t].position / 100 - 1);
        EXPECT_EQ(order, expected);

        blocker->Destroy();
        for (ISeStdStream* stream : streams)
            stream->Destroy();
    }
}

TEST_F(StdStmTest, ReadsAreCutAtTheEndOfTheFile)
{
    TestSupport::TempDir dir;
    const std::string content = Pattern(1000);
    TestSupport::WriteWholeFile(dir / "file.bin", content);
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);

    char buffer[100];
    uint32_t got = 1;
    // Nothing to read completes at once.
    ASSERT_EQ(stream->Read(buffer, 0, false, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusCompleted);

    int64_t moved = 0;
    ASSERT_EQ(stream->SetPosition(-30, SE_MoveEnd, &moved), SE_Success);
    EXPECT_EQ(moved, -30);
    ASSERT_EQ(stream->Read(buffer, 100, true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(got, 30u);
    EXPECT_EQ(std::string(buffer, 30), content.substr(970));
    bool endOfFile = false;
    EXPECT_EQ(stream->GetPosition(&endOfFile), 1000u);
    EXPECT_TRUE(endOfFile);

    // Beyond the end: nothing to read, the position stays where it was put.
    ASSERT_EQ(stream->SetPosition(500, SE_MoveCurrent, &moved), SE_Success);
    ASSERT_EQ(stream->Read(buffer, 100, true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream->GetPosition(nullptr), 1500u);
    stream->Destroy();
}

TEST_F(StdStmTest, ReadsOfWholeBlocksOfTheHookAreServedAndOthersRefused)
{
    // A read that is not a whole number of the hook's blocks fails and leaves the stream as it
    // was; any other reads from the start, cut at the end of the file.
    constexpr uint32_t fileSize = 40000;
    const std::string content = Pattern(fileSize);
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", content);
    const uint32_t blockSizes[] = {1, 2, 512, 16384};
    const uint32_t sizes[] = {0, 1, 2, 3, 511, 512, 1024, 16383, 16384, 16385, 32768, 49152};
    std::vector<char> buffer(49152);
    for (const uint32_t blockSize : blockSizes)
    {
        m_io.SetBlockSize(blockSize);
        ISeStdStream* stream = nullptr;
        ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);
        ASSERT_EQ(stream->GetBlockSize(), blockSize);
        for (const uint32_t size : sizes)
        {
            SCOPED_TRACE(testing::Message() << "block " << blockSize << ", size " << size);
            const bool whole = size % blockSize == 0;
            const SeStmStatus before = stream->GetStatus();
            uint32_t got = 7;
            EXPECT_EQ(stream->Read(buffer.data(), size, true, 50, 0.0f, got), whole ? SE_Success : SE_Fail);
            const uint32_t expected = whole ? std::min(size, fileSize) : 0;
            EXPECT_EQ(got, expected);
            EXPECT_EQ(std::string(buffer.data(), expected), content.substr(0, expected));
            EXPECT_EQ(stream->GetStatus(), whole ? SE_StmStatusCompleted : before);
            EXPECT_EQ(stream->GetPosition(nullptr), expected);
            EXPECT_EQ(stream->SetPosition(0, SE_MoveBegin, nullptr), SE_Success);
        }
        stream->Destroy();
    }
    m_io.SetBlockSize(0);
}

TEST_F(StdStmTest, ArgumentsAndPositionsAreChecked)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(100));
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);
    EXPECT_EQ(stream->GetBlockSize(), 1u);

    char buffer[16];
    uint32_t got = 0;
    EXPECT_EQ(stream->Read(nullptr, 16, true, 50, 0.0f, got), SE_InvalidParameter);
    EXPECT_EQ(stream->Read(buffer, 16, true, 101, 0.0f, got), SE_InvalidParameter);
    EXPECT_EQ(stream->Read(buffer, 16, true, 50, -1.0f, got), SE_InvalidParameter);
    int64_t moved = 7;
    EXPECT_EQ(stream->SetPosition(0, static_cast<SeMoveMethod>(3), &moved), SE_InvalidParameter);
    EXPECT_EQ(stream->SetPosition(-1, SE_MoveBegin, &moved), SE_InvalidParameter);
    EXPECT_EQ(stream->GetPosition(nullptr), 0u);

    EXPECT_EQ(stream->SetStreamName(u"bank"), SE_Success);
    SeStreamInfo info{};
    stream->GetInfo(info);
    EXPECT_EQ(std::u16string(info.pszName), u"bank");
    EXPECT_EQ(stream->SetStreamName(nullptr), SE_Success);
    stream->GetInfo(info);
    EXPECT_EQ(info.pszName, nullptr);
    stream->Destroy();
}

TEST_F(StdStmTest, PendingRequestRefusesAnotherAndKeepsItsPosition)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(100));
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);

    m_io.Hold();
    char buffer[64];
    char other[64];
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer, 64, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_io.WaitUntilEntered());
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusPending);
    EXPECT_EQ(stream->SetPosition(0, SE_MoveBegin, nullptr), SE_Fail);
    EXPECT_EQ(stream->Read(other, 32, false, 50, 0.0f, got), SE_Fail);
    uint32_t dataSize = 0;
    EXPECT_EQ(stream->GetData(dataSize), buffer);
    EXPECT_EQ(dataSize, 64u);
    m_io.Release();
    stream->Cancel();
    stream->Destroy();
}

TEST_F(StdStmTest, FailedTransferLeavesTheStreamInError)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(100));
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);
    m_io.Fail();
    char buffer[64];
    uint32_t got = 0;
    EXPECT_EQ(stream->Read(buffer, 64, true, 50, 0.0f, got), SE_Fail);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusError);
    EXPECT_EQ(stream->Read(buffer, 64, true, 50, 0.0f, got), SE_Fail);
    stream->Destroy();
}

TEST_F(StdStmTest, DestroyedStreamIsFreedOnlyAfterItsTransferReturned)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(100));
    const uint32_t used = ManagerPoolUsed();
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath((dir / "file.bin").string(), stream), SE_Success);

    m_io.Hold();
    std::vector<char> buffer(64);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 64, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_io.WaitUntilEntered());

    std::atomic<bool> destroyed{false};
    std::thread client(
        [&]
        {
            stream->Destroy();
            destroyed = true;
        });
    // Destroy waits for the transfer; the stream's memory is still held meanwhile.
    EXPECT_FALSE(destroyed);
    EXPECT_GT(ManagerPoolUsed(), used);
    m_io.Release();
    client.join();
    EXPECT_TRUE(destroyed);

    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
    // The file was closed once, and not under the read.
    const std::vector<ObservedHook::Closing> closings = m_io.Closings();
    ASSERT_EQ(closings.size(), 1u);
    EXPECT_FALSE(closings[0].duringRead);
}

TEST_F(StdStmTest, StreamDestroyedUnderItsTransferOutlivesItsDestroyCallWhenTheTransferComesBackMeanwhile)
{
    // Destroy finds the stream's transfer in flight; before it cancels the request, the transfer
    // comes back and the I/O thread makes a pass over the streams to serve another one. The stream
    // must still be there for Destroy, and be freed with its file only afterwards.
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(100));
    const std::string path = (dir / "file.bin").string();
    const uint32_t used = ManagerPoolUsed();
    const size_t closed = m_io.Closings().size();
    ISeStdStream* stream = nullptr;
    ISeStdStream* other = nullptr;
    ASSERT_EQ(OpenPath(path, stream), SE_Success);
    ASSERT_EQ(OpenPath(path, other), SE_Success);

    m_io.Hold();
    std::vector<char> buffer(64);
    std::vector<char> otherBuffer(64);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 64, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_io.WaitUntilEntered());
    // Queued behind the held transfer: served by the I/O thread's first pass after it.
    ASSERT_EQ(other->Read(otherBuffer.data(), 64, false, 50, 0.0f, got), SE_Success);

    const uint32_t usedWithBoth = ManagerPoolUsed();
    bool freedEarly = true;
    {
        DestroySeam seam(
            [&]
            {
                m_io.Release();
                while (other->GetStatus() == SE_StmStatusPending)
                    std::this_thread::yield();
                freedEarly = ManagerPoolUsed() != usedWithBoth || m_io.Closings().size() != closed;
            });
        stream->Destroy();
        EXPECT_TRUE(seam.Ran());
    }
    EXPECT_FALSE(freedEarly);
    EXPECT_EQ(other->GetStatus(), SE_StmStatusCompleted);
    EXPECT_EQ(std::string(otherBuffer.data(), 64), Pattern(100).substr(0, 64));
    other->Destroy();

    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
    const std::vector<ObservedHook::Closing> closings = m_io.Closings();
    ASSERT_EQ(closings.size(), closed + 2);
    EXPECT_FALSE(closings[closed].duringRead);
    EXPECT_FALSE(closings[closed + 1].duringRead);
}

TEST_F(DeferredStdStmTest, StreamDestroyedUnderItsTransferOutlivesItsDestroyCallWhenTheTransferComesBackMeanwhile)
{
    // As on the blocking device, with the transfer completed by the hook on the client's thread.
    const uint32_t used = ManagerPoolUsed();
    ISeStdStream* stream = Open("a.bin", Pattern(100));
    ISeStdStream* other = Open("b.bin", Pattern(100));
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(other, nullptr);
    std::vector<char> buffer(64);
    std::vector<char> otherBuffer(64);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 64, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_hook.WaitForPending(1));

    const uint32_t usedWithBoth = ManagerPoolUsed();
    bool freedEarly = true;
    {
        DestroySeam seam(
            [&]
            {
                m_hook.Complete(0);
                // The other stream's transfer reaches the hook through a pass over the streams
                // made after the completion.
                uint32_t otherGot = 0;
                ASSERT_EQ(other->Read(otherBuffer.data(), 64, false, 50, 0.0f, otherGot), SE_Success);
                ASSERT_TRUE(m_hook.WaitForPending(1));
                m_hook.Complete(0);
                freedEarly = ManagerPoolUsed() != usedWithBoth;
            });
        stream->Destroy();
        EXPECT_TRUE(seam.Ran());
    }
    EXPECT_FALSE(freedEarly);
    EXPECT_EQ(other->GetStatus(), SE_StmStatusCompleted);
    EXPECT_EQ(std::string(otherBuffer.data(), 64), Pattern(100).substr(0, 64));
    other->Destroy();
    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
}

TEST_F(StdStmTest, DestroyWithNothingInFlightClosesAndFreesTheStreamOnTheCallingThread)
{
    // The I/O thread need not come for a stream that waits on nothing: its file is closed and its
    // memory back when Destroy returns, whatever it did before, even with a request of its own
    // queued behind another stream's transfer (which must not be served afterwards).
    enum class Before
    {
        Nothing,
        WaitingRead,
        QueuedRead,
    };
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(50000));
    const std::string path = (dir / "file.bin").string();
    for (const Before before : {Before::Nothing, Before::WaitingRead, Before::QueuedRead})
    {
        SCOPED_TRACE(static_cast<int>(before));
        const uint32_t used = ManagerPoolUsed();
        const size_t closed = m_io.Closings().size();
        ISeStdStream* busy = nullptr;
        ISeStdStream* stream = nullptr;
        ASSERT_EQ(OpenPath(path, stream), SE_Success);
        std::vector<char> buffer(40000);
        std::vector<char> busyBuffer(100);
        uint32_t got = 0;
        if (before == Before::WaitingRead)
        {
            ASSERT_EQ(stream->Read(buffer.data(), 40000, true, 50, 0.0f, got), SE_Success);
        }
        if (before == Before::QueuedRead)
        {
            ASSERT_EQ(OpenPath(path, busy), SE_Success);
            m_io.Hold();
            ASSERT_EQ(busy->Read(busyBuffer.data(), 100, false, 50, 0.0f, got), SE_Success);
            ASSERT_TRUE(m_io.WaitUntilEntered());
            ASSERT_EQ(stream->Read(buffer.data(), 16384, false, 50, 0.0f, got), SE_Success);
        }
        const size_t transfers = m_io.NumTransfers();

        stream->Destroy();
        const std::vector<ObservedHook::Closing> closings = m_io.Closings();
        ASSERT_EQ(closings.size(), closed + 1);
        EXPECT_EQ(closings.back().thread, std::this_thread::get_id());
        if (!busy)
        {
            EXPECT_EQ(ManagerPoolUsed(), used);
            continue;
        }
        m_io.Release();
        while (busy->GetStatus() == SE_StmStatusPending)
            std::this_thread::yield();
        EXPECT_EQ(busy->GetStatus(), SE_StmStatusCompleted);
        EXPECT_EQ(std::string(busyBuffer.data(), 100), Pattern(50000).substr(0, 100));
        // The device is not left counting the destroyed request: the next one is served as usual.
        ASSERT_EQ(busy->Read(busyBuffer.data(), 100, true, 50, 0.0f, got), SE_Success);
        EXPECT_EQ(std::string(busyBuffer.data(), 100), Pattern(50000).substr(100, 100));
        EXPECT_EQ(m_io.NumTransfers(), transfers + 1);
        busy->Destroy();
        EXPECT_EQ(ManagerPoolUsed(), used);
    }
}

TEST_F(StdStmTest, StreamsDestroyedWhileTheIOThreadServesAnotherAreFreedWithTheirFiles)
{
    // One client keeps the I/O thread busy with a stream of its own while another reads and
    // destroys streams of the same file: every read is whole and every stream goes with its file.
    TestSupport::TempDir dir;
    const std::string content = Pattern(40000);
    TestSupport::WriteWholeFile(dir / "file.bin", content);
    const std::string path = (dir / "file.bin").string();
    const uint32_t used = ManagerPoolUsed();
    ISeStdStream* busy = nullptr;
    ASSERT_EQ(OpenPath(path, busy), SE_Success);

    std::atomic<bool> stop{false};
    std::atomic<int> busyFailures{0};
    std::thread other(
        [&]
        {
            std::vector<char> buffer(40000);
            uint32_t got = 0;
            while (!stop)
            {
                busy->SetPosition(0, SE_MoveBegin, nullptr);
                if (busy->Read(buffer.data(), 40000, false, 50, 0.0f, got) != SE_Success)
                    ++busyFailures;
                while (busy->GetStatus() == SE_StmStatusPending)
                    std::this_thread::yield();
                if (busy->GetStatus() != SE_StmStatusCompleted || std::string(buffer.data(), 40000) != content)
                    ++busyFailures;
            }
        });

    const size_t closed = m_io.Closings().size();
    constexpr int Rounds = 100;
    std::vector<char> buffer(40000);
    for (int round = 0; round < Rounds; ++round)
    {
        ISeStdStream* stream = nullptr;
        ASSERT_EQ(OpenPath(path, stream), SE_Success);
        uint32_t got = 0;
        EXPECT_EQ(stream->Read(buffer.data(), 40000, round % 2 == 0, 50, 0.0f, got), SE_Success);
        if (round % 2 == 0)
        {
            EXPECT_EQ(std::string(buffer.data(), got), content);
        }
        stream->Destroy();
    }
    stop = true;
    other.join();
    EXPECT_EQ(busyFailures, 0);
    busy->Destroy();

    // A stream destroyed under its own transfer is freed by the I/O thread once it is back.
    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
    EXPECT_EQ(m_io.Closings().size(), closed + Rounds + 1);
}

TEST_F(StdStmTest, WrittenDataReadsBack)
{
    TestSupport::TempDir dir;
    const std::string path = (dir / "out.bin").string();
    const std::string content = Pattern(40000);
    ISeStdStream* stream = nullptr;
    ASSERT_EQ(OpenPath(path, stream, SE_OpenModeWriteOverwrite), SE_Success);
    uint32_t written = 0;
    std::string data = content;
    ASSERT_EQ(stream->Write(data.data(), 30000, true, 50, 0.0f, written), SE_Success);
    ASSERT_EQ(stream->Write(data.data() + 30000, 10000, true, 50, 0.0f, written), SE_Success);
    EXPECT_EQ(stream->GetPosition(nullptr), 40000u);
    stream->Destroy();
    EXPECT_EQ(TestSupport::ReadWholeFile(path), content);
}

TEST_F(StdStmTest, ExhaustedMemoryKillsTheLeastUrgentWaitingStream)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "file.bin", Pattern(100));
    const std::string path = (dir / "file.bin").string();
    char buffer[64];
    char other[64];
    uint32_t got = 0;

    // The I/O thread is held in a read of an urgent stream; a low-priority read waits behind it.
    ISeStdStream* urgent = nullptr;
    ISeStdStream* low = nullptr;
    ASSERT_EQ(OpenPath(path, urgent), SE_Success);
    ASSERT_EQ(OpenPath(path, low), SE_Success);
    m_io.Hold();
    ASSERT_EQ(urgent->Read(buffer, 64, false, 100, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_io.WaitUntilEntered());
    ASSERT_EQ(low->Read(other, 64, false, 10, 0.0f, got), SE_Success);

    ISeStdStream* idle = nullptr;
    ASSERT_EQ(OpenPath(path, idle), SE_Success);

    // Fill the manager's pool, then leave room for a descriptor but not for a stream.
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    std::vector<void*> filler;
    while (void* block = MemoryMgr::Malloc(pool, 64))
        filler.push_back(block);
    MemoryMgr::Free(pool, filler.back());
    filler.pop_back();

    ISeStdStream* stream = nullptr;
    EXPECT_EQ(OpenPath(path, stream), SE_Fail);
    EXPECT_EQ(low->GetStatus(), SE_StmStatusError);
    EXPECT_EQ(urgent->GetStatus(), SE_StmStatusPending);
    EXPECT_EQ(idle->GetStatus(), SE_StmStatusIdle);
    for (void* block : filler)
        MemoryMgr::Free(pool, block);

    m_io.Release();
    urgent->Cancel();
    idle->Destroy();
    urgent->Destroy();
    low->Destroy();
}

namespace
{
// The device's count of streams once it is back to count, or after 10 s.
uint32_t NumTasksOnceBackTo(CSeDeviceBase* device, uint32_t count)
{
    return StreamingTestEnv::OnceAt([device] { return device->GetNumTasks(); }, count);
}

// The ways a second stream comes and goes beside a first one, each started on the test's thread
// and ended there (its freeing may still be the I/O thread's).
enum class OtherStream
{
    DestroyedIdle, // unlinked and freed by its client
    DestroyedUnderItsTransfer, // marked, freed by the I/O thread once the transfer is back
    DeferredOpenFails, // its open fails on its client's first transfer
    DeferredOpenSucceeds, // opened on its client's first transfer
    Automatic, // read ahead, marked at its destroy and freed by the I/O thread
};

// A device made again with its I/O thread, as the game's, and a file of 40,000 bytes for a stream
// that is mostly the device's only one.
class LoneStreamTest : public StdStmTest
{
protected:
    void SetUp() override
    {
        StdStmTest::SetUp();
        m_io.Term();
        ASSERT_EQ(m_io.Init(GameStreamingDeviceSettings(), true), SE_Success);
        device = CSeStreamMgr::GetDevice(m_io.GetDeviceID());
        TestSupport::WriteWholeFile(dir / "file.bin", content);
        used = ManagerPoolUsed();
    }

    // An automatic stream of the test file, made with its open at once and started.
    void OpenAutoAndStart(float throughput, ISeAutoStream*& stream)
    {
        SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};
        ASSERT_EQ(m_mgr->CreateAutoByName(
                      Wide(path).c_str(), &flags, SeAutoStmHeuristics{throughput, 0, 0, 0, 50}, nullptr, stream, true),
            SE_Success);
        ASSERT_EQ(stream->Start(), SE_Success);
    }

    CSeDeviceBase* device = nullptr;
    TestSupport::TempDir dir;
    const std::string content = Pattern(40000);
    const std::string path = (dir / "file.bin").string();
    uint32_t used = 0;
};
} // namespace

TEST_F(LoneStreamTest, TheDeviceCountsEachStreamFromItsMakingUntilItIsFreed)
{
    // A waiting read makes the scheduler's choice without the device's list lock when its stream
    // is counted as the only one: every way a stream joins and leaves the list must keep the count,
    // and the lone stream still reads right after each.

    ISeStdStream* alone = nullptr;
    ASSERT_EQ(OpenPath(path, alone), SE_Success);
    EXPECT_EQ(device->GetNumTasks(), 1u);

    struct Case
    {
        const char* what;
        OtherStream other;
    } cases[] = {
        {"destroyed idle", OtherStream::DestroyedIdle},
        {"destroyed under its transfer", OtherStream::DestroyedUnderItsTransfer},
        {"deferred open that fails", OtherStream::DeferredOpenFails},
        {"deferred open that succeeds", OtherStream::DeferredOpenSucceeds},
        {"automatic", OtherStream::Automatic},
    };
    std::vector<char> buffer(40000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint32_t got = 0;
        switch (c.other)
        {
        case OtherStream::DestroyedIdle:
        case OtherStream::DestroyedUnderItsTransfer:
        {
            ISeStdStream* other = nullptr;
            ASSERT_EQ(OpenPath(path, other), SE_Success);
            EXPECT_EQ(device->GetNumTasks(), 2u);
            if (c.other == OtherStream::DestroyedUnderItsTransfer)
            {
                m_io.Hold();
                ASSERT_EQ(other->Read(buffer.data(), 64, false, 50, 0.0f, got), SE_Success);
                ASSERT_TRUE(m_io.WaitUntilEntered());
                std::thread releaser(
                    [&]
                    {
                        // Destroy waits for the transfer it cancels: it comes back once Destroy
                        // has marked the stream.
                        while (other->GetStatus() != SE_StmStatusCancelled)
                            std::this_thread::yield();
                        m_io.Release();
                    });
                other->Destroy();
                releaser.join();
            }
            else
            {
                other->Destroy();
            }
            break;
        }
        case OtherStream::DeferredOpenFails:
        case OtherStream::DeferredOpenSucceeds:
        {
            const std::string name = c.other == OtherStream::DeferredOpenFails ? path + ".missing" : path;
            ISeStdStream* other = nullptr;
            SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};
            ASSERT_EQ(m_mgr->CreateStdByName(Wide(name).c_str(), &flags, SE_OpenModeRead, other, false), SE_Success);
            EXPECT_EQ(device->GetNumTasks(), 2u);
            const SERESULT result = other->Read(buffer.data(), 100, true, 50, 0.0f, got);
            if (c.other == OtherStream::DeferredOpenFails)
            {
                EXPECT_EQ(result, SE_Fail);
                EXPECT_EQ(other->GetStatus(), SE_StmStatusError);
            }
            else
            {
                EXPECT_EQ(result, SE_Success);
                EXPECT_EQ(std::string(buffer.data(), got), content.substr(0, 100));
            }
            other->Destroy();
            break;
        }
        case OtherStream::Automatic:
        {
            ISeAutoStream* other = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenAutoAndStart(1000.0f, other));
            EXPECT_EQ(device->GetNumTasks(), 2u);
            void* data = nullptr;
            uint32_t size = 0;
            const SERESULT result = other->GetBuffer(data, size, true);
            EXPECT_TRUE(result == SE_DataReady || result == SE_NoMoreData);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(static_cast<char*>(data), size), content.substr(0, size));
            other->Destroy();
            break;
        }
        }
        EXPECT_EQ(NumTasksOnceBackTo(device, 1), 1u);

        // The stream left alone reads whole (the I/O thread, still ending its pass over the other
        // stream, may take a transfer of it).
        ASSERT_EQ(alone->SetPosition(0, SE_MoveBegin, nullptr), SE_Success);
        ASSERT_EQ(alone->Read(buffer.data(), 40000, true, 50, 0.0f, got), SE_Success);
        EXPECT_EQ(std::string(buffer.data(), got), content);
    }
    alone->Destroy();
    EXPECT_EQ(device->GetNumTasks(), 0u);
    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
}

TEST_F(LoneStreamTest, ReadsOfAStreamAloneStayWholeWhileOtherStreamsComeAndGo)
{
    // One client reads a stream over and over, mostly as the device's only stream, while another
    // makes and ends streams of every kind beside it: both of their reads stay whole, and every
    // stream is freed with its file. Run under the thread sanitizer, this checks the lone stream's
    // choice without the list lock against the list's changes.
    const size_t closed = m_io.Closings().size();

    ISeStdStream* alone = nullptr;
    ASSERT_EQ(OpenPath(path, alone), SE_Success);
    std::atomic<bool> stop{false};
    std::atomic<int> aloneFailures{0};
    std::atomic<int> aloneReads{0};
    std::thread reader(
        [&]
        {
            std::vector<char> buffer(40000);
            while (!stop || aloneReads == 0)
            {
                uint32_t got = 0;
                if (alone->SetPosition(0, SE_MoveBegin, nullptr) != SE_Success
                    || alone->Read(buffer.data(), 40000, true, 50, 0.0f, got) != SE_Success
                    || std::string(buffer.data(), got) != content)
                    ++aloneFailures;
                ++aloneReads;
            }
        });

    constexpr int Rounds = 200;
    int opened = 0;
    std::vector<char> buffer(40000);
    for (int round = 0; round < Rounds; ++round)
    {
        uint32_t got = 0;
        switch (static_cast<OtherStream>(round % 5))
        {
        case OtherStream::DestroyedIdle:
        case OtherStream::DestroyedUnderItsTransfer:
        {
            ISeStdStream* other = nullptr;
            ASSERT_EQ(OpenPath(path, other), SE_Success);
            ++opened;
            // A read that is not waited for may still be in flight at the destroy.
            const bool wait = round % 5 == 0;
            EXPECT_EQ(other->Read(buffer.data(), 40000, wait, 50, 0.0f, got), SE_Success);
            if (wait)
            {
                EXPECT_EQ(std::string(buffer.data(), got), content);
            }
            other->Destroy();
            break;
        }
        case OtherStream::DeferredOpenFails:
        case OtherStream::DeferredOpenSucceeds:
        {
            const bool fails = round % 5 == 2;
            ISeStdStream* other = nullptr;
            SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, SE_CODEC_ID_FULL_PATH, 0, nullptr, false, 0, false, 0};
            ASSERT_EQ(m_mgr->CreateStdByName(
                          Wide(fails ? path + ".missing" : path).c_str(), &flags, SE_OpenModeRead, other, false),
                SE_Success);
            opened += fails ? 0 : 1;
            EXPECT_EQ(other->Read(buffer.data(), 40000, true, 50, 0.0f, got), fails ? SE_Fail : SE_Success);
            other->Destroy();
            break;
        }
        case OtherStream::Automatic:
        {
            ISeAutoStream* other = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenAutoAndStart(1.0e6f, other));
            ++opened;
            std::string read;
            for (;;)
            {
                void* data = nullptr;
                uint32_t size = 0;
                const SERESULT result = other->GetBuffer(data, size, true);
                ASSERT_TRUE(result == SE_DataReady || result == SE_NoMoreData);
                if (data)
                {
                    read.append(static_cast<char*>(data), size);
                    other->ReleaseBuffer();
                }
                if (result == SE_NoMoreData)
                    break;
            }
            EXPECT_EQ(read, content);
            other->Destroy();
            break;
        }
        }
    }
    stop = true;
    reader.join();
    EXPECT_EQ(aloneFailures, 0);
    EXPECT_EQ(NumTasksOnceBackTo(device, 1), 1u);
    alone->Destroy();
    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
    EXPECT_EQ(m_io.Closings().size(), closed + opened + 1);
}

} // namespace CSeStdStmTestCases
