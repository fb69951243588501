#include "StreamingTestEnv.h"

#include "Streaming/Devices/CSeDeviceBase.h"

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace SE;
using namespace SE::StreamMgr;

namespace
{
using DeviceTest = StreamingTestEnv::StreamMgrTest;

// Threads of this process named like the I/O thread. A thread just joined can still be listed for a
// moment: a count that falls is read with OnceAt.
int CountIOThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == CSeIOThread::ThreadName;
    }
    return count;
}

} // namespace

TEST_F(DeviceTest, SettingsThatCannotServeStreamsAreRefused)
{
    struct Case
    {
        const char* what;
        void (*change)(SeStreamingDeviceSettings&);
    } cases[] = {
        {"granularity 0", [](SeStreamingDeviceSettings& s) { s.uGranularity = 0; }},
        {"negative target buffering", [](SeStreamingDeviceSettings& s) { s.fTargetAutoStmBufferLength = -1.0f; }},
        {"0 concurrent transfers", [](SeStreamingDeviceSettings& s) { s.uMaxConcurrentIO = 0; }},
        {"no scheduler type", [](SeStreamingDeviceSettings& s) { s.uSchedulerTypeFlags = 0; }},
        {"I/O memory below one buffer", [](SeStreamingDeviceSettings& s) { s.uIOMemorySize = 100; }},
        {"invalid memory kind", [](SeStreamingDeviceSettings& s) { s.ePoolAttributes = SeAllocMask; }},
    };
    CSeDefaultIOHookBlocking hook;
    const int32_t pools = MemoryMgr::GetNumPools();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SeStreamingDeviceSettings settings = SE::GameStreamingDeviceSettings();
        c.change(settings);
        EXPECT_EQ(CSeStreamMgr::CreateDevice(settings, &hook), SE_INVALID_DEVICE_ID);
        EXPECT_EQ(MemoryMgr::GetNumPools(), pools);
        EXPECT_EQ(StreamingTestEnv::OnceAt(&CountIOThreads, 0), 0);
    }
    // The failed attempts left one empty slot, which they all reused.
    EXPECT_EQ(CSeStreamMgr::CreateDevice(SE::GameStreamingDeviceSettings(), &hook), 0u);
    EXPECT_EQ(CSeStreamMgr::GetDevice(1), nullptr);
    CSeStreamMgr::DestroyDevice(0);
}

TEST_F(DeviceTest, GameSettingsCutTheIOMemoryIntoViewsWithoutCache)
{
    CSeDefaultIOHookBlocking hook;
    const SeDeviceID id = CSeStreamMgr::CreateDevice(SE::GameStreamingDeviceSettings(), &hook);
    ASSERT_EQ(id, 0u);
    const CSeIOMemMgr& memory = CSeStreamMgr::GetDevice(id)->GetIOMemMgr();
    EXPECT_EQ(memory.GetNumViews(), 128u);
    EXPECT_EQ(memory.GetNumFreeViews(), 128u);
    EXPECT_EQ(memory.GetNumBufferRecords(), 128u);
    EXPECT_FALSE(memory.IsCacheEnabled());
    EXPECT_EQ(memory.GetView(1)->pBuffer - memory.GetView(0)->pBuffer, 16384);
    EXPECT_EQ(memory.GetView(0)->fileID, SE_INVALID_FILE_ID);

    SeStreamingDeviceSettings cached = SE::GameStreamingDeviceSettings();
    cached.uIOMemorySize = 4 * 16384 + 100;
    cached.fMaxCacheRatio = 1.6f;
    const SeDeviceID second = CSeStreamMgr::CreateDevice(cached, &hook);
    ASSERT_EQ(second, 1u);
    const CSeIOMemMgr& cachedMemory = CSeStreamMgr::GetDevice(second)->GetIOMemMgr();
    EXPECT_EQ(cachedMemory.GetNumViews(), 4u);
    EXPECT_EQ(cachedMemory.GetNumBufferRecords(), 6u);
    EXPECT_TRUE(cachedMemory.IsCacheEnabled());

    // A destroyed device leaves its slot to the next one.
    EXPECT_EQ(CSeStreamMgr::DestroyDevice(id), SE_Success);
    EXPECT_EQ(CSeStreamMgr::DestroyDevice(id), SE_Fail);
    EXPECT_EQ(CSeStreamMgr::CreateDevice(SE::GameStreamingDeviceSettings(), &hook), 0u);
}

TEST_F(DeviceTest, EachDeviceRunsAnIOThreadUntilItIsDestroyed)
{
    CSeDefaultIOHookBlocking first;
    CSeDefaultIOHookBlocking second;
    ASSERT_EQ(first.Init(SE::GameStreamingDeviceSettings()), SE_Success);
    EXPECT_EQ(CSeStreamMgr::GetFileLocationResolver(), &first);
    EXPECT_EQ(CountIOThreads(), 1);
    ASSERT_EQ(second.Init(SE::GameStreamingDeviceSettings()), SE_Success);
    EXPECT_EQ(CSeStreamMgr::GetFileLocationResolver(), &first);
    EXPECT_EQ(CountIOThreads(), 2);

    first.Term();
    EXPECT_EQ(CSeStreamMgr::GetFileLocationResolver(), nullptr);
    EXPECT_EQ(StreamingTestEnv::OnceAt(&CountIOThreads, 1), 1);
    // The manager's destruction takes the remaining device with it.
    m_mgr->Destroy();
    EXPECT_EQ(StreamingTestEnv::OnceAt(&CountIOThreads, 0), 0);
}

namespace
{
// The I/O thread's counts alone, its thread never started: the slot event is read as the thread
// would wait on it.
class SlotCounter : public CSeIOThread
{
public:
    explicit SlotCounter(uint32_t maxConcurrentIO) { m_uMaxConcurrentIO = maxConcurrentIO; }
    bool SlotFree() const { return m_hIOSlotFree.IsSignalled(); }
    uint32_t MaxIO() const { return m_uMaxConcurrentIO; }

protected:
    void PerformNextTransfer() override {}
    bool CleanupTasks() override { return true; }
    void UpdateTimeStamp() override {}
};
} // namespace

// The event that lets the I/O thread start a transfer is signalled exactly while fewer transfers
// than the maximum are in progress, whatever the order of the changes, including transfers begun
// beyond the maximum by a client serving itself beside the thread.
TEST(IOSlotTest, SlotEventFollowsTheTransfersInProgress)
{
    struct Case
    {
        uint32_t maxIO;
        const char* steps; // '+' a transfer begins, '-' one ends
    };
    const Case cases[] = {
        {1, "+-+-"},
        {1, "++--"},
        {2, "+++-+--+--"},
        {8, "++++++++-+-+--------"},
        {8, "+++++++++---------"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        SlotCounter counter(c.maxIO);
        uint32_t inProgress = 0;
        for (const char* step = c.steps; *step; ++step)
        {
            if (*step == '+')
            {
                counter.IncrementIOCount();
                ++inProgress;
            }
            else
            {
                counter.DecrementIOCount();
                --inProgress;
            }
            ASSERT_EQ(counter.GetNumTransfersInProgress(), inProgress);
            ASSERT_EQ(counter.SlotFree(), inProgress < c.maxIO) << "after step " << (step - c.steps);
        }
    }
}

// Threads beginning and ending transfers around the maximum at once leave the event as the count
// they end with says, one below the maximum (free) or at it (taken).
TEST(IOSlotTest, SlotEventMatchesTheCountAfterConcurrentChangesAcrossTheMaximum)
{
    constexpr uint32_t MaxIO = 2;
    constexpr int Threads = 4;
    constexpr int Rounds = 20000;
    for (const uint32_t base : {MaxIO - 1, MaxIO})
    {
        SCOPED_TRACE(base);
        SlotCounter counter(MaxIO);
        for (uint32_t i = 0; i < base; ++i)
            counter.IncrementIOCount();
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back(
                [&counter]
                {
                    for (int round = 0; round < Rounds; ++round)
                    {
                        counter.IncrementIOCount();
                        counter.DecrementIOCount();
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(counter.GetNumTransfersInProgress(), base);
        EXPECT_EQ(counter.SlotFree(), base < MaxIO);
    }
}
