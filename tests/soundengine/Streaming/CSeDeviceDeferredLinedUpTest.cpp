#include "ManualDeferredHook.h"
#include "StreamingTestEnv.h"

#include "Platform/SeFileOS.h"
#include "Streaming/Devices/CSeDeviceBase.h"
#include "Streaming/ISeIOHookDeferred.h"
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace CSeDeviceDeferredLinedUpTestCases
{

using namespace SE;
using namespace SE::StreamMgr;
using StreamingTestEnv::DeferredSettings;
using StreamingTestEnv::ManualDeferredHook;
using StreamingTestEnv::Wide;

namespace
{
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 16384) & 0xFF);
    return bytes;
}

class DeferredDeviceTest : public StreamingTestEnv::StreamMgrTest
{
protected:
    void SetUp() override
    {
        StreamMgrTest::SetUp();
        CSeStreamMgr::SetFileLocationResolver(&m_hook);
    }
    void TearDown() override
    {
        m_hook.StopWorker();
        StreamMgrTest::TearDown();
    }
    // Room for the records of 1024 transfers.
    uint32_t ManagerPoolSize() const override { return 1 << 20; }

    void CreateDevice(uint32_t maxConcurrent)
    {
        m_hook.deviceId = CSeStreamMgr::CreateDevice(DeferredSettings(maxConcurrent), &m_hook);
        ASSERT_NE(m_hook.deviceId, SE_INVALID_DEVICE_ID);
    }
    ISeStdStream* Open(const std::string& content)
    {
        TestSupport::WriteWholeFile(m_dir / "file.bin", content);
        ISeStdStream* stream = nullptr;
        EXPECT_EQ(
            m_mgr->CreateStdByName(Wide((m_dir / "file.bin").string()).c_str(), nullptr, SE_OpenModeRead, stream, true),
            SE_Success);
        return stream;
    }

    ManualDeferredHook m_hook;
    TestSupport::TempDir m_dir;
};
} // namespace

TEST_F(DeferredDeviceTest, ConcurrentTransfersMustBeBetweenOneAnd1024)
{
    struct Case
    {
        uint32_t maxConcurrent;
        bool created;
    } cases[] = {{0, false}, {1025, false}, {1024, true}, {1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxConcurrent);
        const SeDeviceID id = CSeStreamMgr::CreateDevice(DeferredSettings(c.maxConcurrent), &m_hook);
        EXPECT_EQ(id != SE_INVALID_DEVICE_ID, c.created);
        if (id != SE_INVALID_DEVICE_ID)
            CSeStreamMgr::DestroyDevice(id);
    }
    // Each kind of device needs its kind of hook.
    CSeDefaultIOHookBlocking blockingHook;
    EXPECT_EQ(CSeStreamMgr::CreateDevice(DeferredSettings(4), &blockingHook), SE_INVALID_DEVICE_ID);
    SeStreamingDeviceSettings blocking = DeferredSettings(4);
    blocking.uSchedulerTypeFlags = SE_SCHEDULER_BLOCKING;
    EXPECT_EQ(CSeStreamMgr::CreateDevice(blocking, &m_hook), SE_INVALID_DEVICE_ID);
}

TEST_F(DeferredDeviceTest, CompletionsAreTakenInIssueOrder)
{
    CreateDevice(4);
    const std::string content = Pattern(5 * 16384 + 100);
    ISeStdStream* stream = Open(content);
    ASSERT_NE(stream, nullptr);

    std::vector<char> buffer(4 * 16384);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 4 * 16384, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_hook.WaitForPending(4));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_hook.PositionOf(i), i * 16384);

    // The newest three return first: the request stays pending until the oldest has returned.
    for (size_t i = 3; i >= 1; --i)
    {
        m_hook.Complete(i);
        EXPECT_EQ(stream->GetStatus(), SE_StmStatusPending);
    }
    m_hook.Complete(0);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusCompleted);
    EXPECT_EQ(stream->GetPosition(nullptr), 4u * 16384);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), content.substr(0, buffer.size()));
    stream->Destroy();
}

TEST_F(DeferredDeviceTest, NoMoreThanTheMaximumIsInFlight)
{
    CreateDevice(2);
    const std::string content = Pattern(5 * 16384);
    ISeStdStream* stream = Open(content);
    std::vector<char> buffer(4 * 16384);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 4 * 16384, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_hook.WaitForPending(2));
    m_hook.Complete(0);
    // The freed slot goes to the next transfer of the request.
    ASSERT_TRUE(m_hook.WaitForPending(2));
    EXPECT_EQ(m_hook.PositionOf(1), 2u * 16384);
    m_hook.StartWorker();
    stream->Cancel();
    stream->Destroy();
}

TEST_F(DeferredDeviceTest, LargeFileReadsBackWhateverTheCompletionOrder)
{
    CreateDevice(8);
    m_hook.StartWorker();
    const std::string content = Pattern(3 * 1024 * 1024 + 777);
    ISeStdStream* stream = Open(content);
    std::string copy;
    std::vector<char> buffer(200000);
    for (;;)
    {
        uint32_t got = 0;
        ASSERT_EQ(stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), true, 50, 0.0f, got), SE_Success);
        if (got == 0)
            break;
        copy.append(buffer.data(), got);
    }
    stream->Destroy();
    EXPECT_TRUE(copy == content);
}

TEST_F(DeferredDeviceTest, CancelAsksTheHookAndWaitsForEveryTransfer)
{
    CreateDevice(4);
    ISeStdStream* stream = Open(Pattern(4 * 16384));
    std::vector<char> buffer(3 * 16384);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 3 * 16384, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_hook.WaitForPending(3));
    m_hook.Complete(1);
    stream->Cancel();
    EXPECT_EQ(m_hook.cancels, 2);
    EXPECT_EQ(m_hook.NumPending(), 0u);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusCancelled);

    // The stream serves the next request.
    m_hook.StartWorker();
    ASSERT_EQ(stream->Read(buffer.data(), 100, true, 50, 0.0f, got), SE_Success);
    EXPECT_EQ(std::string(buffer.data(), 100), Pattern(100));
    stream->Destroy();
}

TEST_F(DeferredDeviceTest, FailedTransferReleasesTheClientOnlyAfterTheOthersReturned)
{
    CreateDevice(4);
    ISeStdStream* stream = Open(Pattern(4 * 16384));
    std::vector<char> buffer(2 * 16384);
    std::atomic<bool> returned{false};
    SERESULT result = SE_Success;
    std::thread client(
        [&]
        {
            uint32_t got = 0;
            result = stream->Read(buffer.data(), 2 * 16384, true, 50, 0.0f, got);
            returned = true;
        });
    ASSERT_TRUE(m_hook.WaitForPending(2));
    m_hook.Complete(1, SE_Fail);
    // The first transfer still writes into the client's buffer.
    EXPECT_FALSE(returned);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusPending);
    m_hook.Complete(0);
    client.join();
    EXPECT_EQ(result, SE_Fail);
    EXPECT_EQ(stream->GetStatus(), SE_StmStatusError);

    // A transfer the hook refuses to start fails at once.
    ISeStdStream* other = Open(Pattern(100));
    m_hook.refuseStart = true;
    uint32_t got = 0;
    EXPECT_EQ(other->Read(buffer.data(), 100, true, 50, 0.0f, got), SE_Fail);
    other->Destroy();
    stream->Destroy();
}

TEST_F(DeferredDeviceTest, DestroyedStreamIsFreedAfterItsTransfersReturned)
{
    CreateDevice(4);
    const uint32_t used = ManagerPoolUsed();
    ISeStdStream* stream = Open(Pattern(4 * 16384));
    std::vector<char> buffer(2 * 16384);
    uint32_t got = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 2 * 16384, false, 50, 0.0f, got), SE_Success);
    ASSERT_TRUE(m_hook.WaitForPending(2));
    stream->Destroy();
    EXPECT_EQ(m_hook.NumPending(), 0u);
    EXPECT_EQ(ManagerPoolUsedOnceBackTo(used), used);
}

} // namespace CSeDeviceDeferredLinedUpTestCases
