// Replacing a failed output with the null output, the retries of the real one, device changes, and
// the null output's clock.
#include "LowerEngineTestSupport.h"

#include "LowerEngine/Output/CSeDeviceRingOutput.h"
#include "LowerEngine/Output/CSeNullOutput.h"
#include "Platform/SeAudioDevice.h"
#include "Platform/SeClock.h"
#include "TestSupport.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <mutex>

using namespace SE;

namespace
{
// What the next device opens do, and at which retry counter they were tried.
std::atomic<bool> g_deviceOpens{true};
std::mutex g_attemptsLock;
std::vector<SeUInt32> g_attempts;

CSeAudioOutput* MakeRingOutput(const SePlatformInitSettings& settings)
{
    {
        std::lock_guard<std::mutex> guard(g_attemptsLock);
        g_attempts.push_back(LEngine::OutputRetryCounter());
    }
    FakeRing* ring = SeNew<FakeRing>(g_LEngineDefaultPoolId);
    if (!g_deviceOpens)
        ring->refusedChannels = {2, 6};
    auto* output = SeNew<CSeDeviceRingOutput>(g_LEngineDefaultPoolId, ring, true);
    if (output->Open(settings, CSeAudioClock::SampleRate()) != SE_Success)
    {
        LEngine::DestroyOutput(output);
        return nullptr;
    }
    return output;
}

FakeRing* CurrentRing()
{
    return static_cast<FakeRing*>(LEngine::CurrentOutput()->DeviceInterface());
}

class OutputSwitchTest : public LowerEngineTest
{
protected:
    void SetUp() override
    {
        LowerEngineTest::SetUp();
        g_deviceOpens = true;
        ASSERT_EQ(Start(&MakeRingOutput), SE_Success);
        ASSERT_NE(CurrentRing(), nullptr);
        LEngine::StartOutput();
        std::lock_guard<std::mutex> guard(g_attemptsLock);
        g_attempts.clear();
    }
    // One wake-up, letting a retry it started finish before the next.
    static SeUInt32 WakeUp()
    {
        const SeUInt32 count = LEngine::GetNumBuffersToRender();
        LEngine::WaitForOutputRetry();
        return count;
    }
};
} // namespace

TEST_F(OutputSwitchTest, FailedDeviceRunsOnTheNullOutputAndIsRetriedTenTimes)
{
    CurrentRing()->present = false;
    g_deviceOpens = false;
    EXPECT_EQ(WakeUp(), 0u); // a failed query wrote no count
    EXPECT_EQ(LEngine::CurrentOutput()->DeviceInterface(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 200u);
    for (int i = 0; i < 250; ++i)
        WakeUp();
    const std::vector<SeUInt32> expected{180, 160, 140, 120, 100, 80, 60, 40, 20, 0};
    EXPECT_EQ(g_attempts, expected);
    EXPECT_EQ(LEngine::CurrentOutput()->DeviceInterface(), nullptr);

    // Only a device change starts a new series; this time the device opens at the first try.
    g_deviceOpens = true;
    LEngine::SignalDeviceChange();
    WakeUp();
    EXPECT_EQ(LEngine::OutputRetryCounter(), 200u);
    for (int i = 0; i < 21 && LEngine::CurrentOutput()->DeviceInterface() == nullptr; ++i)
        WakeUp();
    ASSERT_NE(LEngine::CurrentOutput()->DeviceInterface(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 0u);
    EXPECT_EQ(g_attempts.size(), 11u);
}

TEST_F(OutputSwitchTest, DeviceChangeKeepsTheOldOutputsCountForThatWakeUp)
{
    FakeRing* ring = CurrentRing();
    ring->play = 8192;
    ring->write = 10240;
    LEngine::SignalDeviceChange();
    EXPECT_EQ(WakeUp(), 2u);
    EXPECT_EQ(LEngine::CurrentOutput()->DeviceInterface(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 200u);
    // A working device comes back at the first retry, 20 wake-ups later.
    for (int i = 0; i < 20; ++i)
        WakeUp();
    EXPECT_EQ(g_attempts, std::vector<SeUInt32>{180});
    WakeUp();
    EXPECT_NE(LEngine::CurrentOutput()->DeviceInterface(), nullptr);
}

TEST_F(OutputSwitchTest, TermWaitsForARetryInFlight)
{
    CurrentRing()->present = false;
    LEngine::GetNumBuffersToRender();
    for (int i = 0; i < 20; ++i)
        LEngine::GetNumBuffersToRender(); // the last one starts a retry and does not wait for it
    LEngine::Term();
    EXPECT_EQ(LEngine::CurrentOutput(), nullptr);
}

namespace
{
// A millisecond clock that moves only when the test moves it.
SeUInt32 g_testTicks = 0;
SeUInt32 TestTicks()
{
    return g_testTicks;
}
} // namespace

TEST(NullOutput, CountsWholeBuffersByTheClockAndForgetsTheRemainder)
{
    EXPECT_EQ(CSeNullOutput(48000).MsPerBuffer(), 21u);
    EXPECT_EQ(CSeNullOutput(24000).MsPerBuffer(), 42u);
    g_testTicks = 1000;
    CSeNullOutput output(48000, &TestTicks);
    SeUInt32 count = 9;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 0u) << "no time has passed";
    g_testTicks += 20;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 0u) << "a buffer's time has not passed";
    g_testTicks += 5;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 1u);
    g_testTicks += 17;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 0u) << "the 4 ms beyond the buffer were dropped";
    g_testTicks += 4;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 1u);
    g_testTicks += 3 * 21 + 20;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 3u);
    // A clock that went backwards (wrapped) serves one buffer.
    g_testTicks -= 1000;
    ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
    EXPECT_EQ(count, 1u);
}

namespace
{
// The default output as the backend names it.
std::mutex g_defaultLock;
std::string g_defaultOutput;
bool ScriptedDefault(std::string& name)
{
    std::lock_guard<std::mutex> guard(g_defaultLock);
    name = g_defaultOutput;
    return true;
}

// The lower engine on the platform's own device layer, SDL's disk driver behind it, with a
// default output that the test switches (the disk driver names none of its own).
class DiskOutputSwitchTest : public LowerEngineTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "capture.raw").c_str(), 1);
        SwitchDefaultTo("Speakers");
        SeAudioDeviceWatch::SetDefaultOutputQuery(&ScriptedDefault);
        LowerEngineTest::SetUp();
        ASSERT_EQ(Start(nullptr), SE_Success);
        LEngine::StartOutput();
    }
    void TearDown() override
    {
        LowerEngineTest::TearDown();
        SeAudioDeviceWatch::SetDefaultOutputQuery(nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static CSeAudioDevice* OpenDevice()
    {
        CSeAudioOutput* output = LEngine::CurrentOutput();
        return output && output->DeviceInterface()
            ? static_cast<CSeAudioDevice*>(static_cast<ISeAudioRing*>(output->DeviceInterface()))
            : nullptr;
    }
    // SDL tells its event watches that the open device went away, as its own threads do.
    static void RemoveOpenDevice()
    {
        SDL_Event event{};
        event.type = SDL_AUDIODEVICEREMOVED;
        event.adevice.which = OpenDevice()->DeviceId();
        SDL_PushEvent(&event);
    }
    static void SwitchDefaultTo(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(g_defaultLock);
        g_defaultOutput = name;
    }
    // One wake-up, letting a retry it started finish before the next.
    static SeUInt32 WakeUp()
    {
        const SeUInt32 count = LEngine::GetNumBuffersToRender();
        LEngine::WaitForOutputRetry();
        return count;
    }
    TestSupport::TempDir dir;
};
} // namespace

TEST_F(DiskOutputSwitchTest, ASwitchOfTheDefaultOutputMovesToTheNullOutputUntilARetryOpensTheNewDefault)
{
    ASSERT_NE(OpenDevice(), nullptr);
    WakeUp();
    ASSERT_NE(OpenDevice(), nullptr);
    SwitchDefaultTo("Headphones");
    // The watch notices within a few of its polls, however long a loaded machine holds its thread
    // back; the device itself still works.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (OpenDevice() && std::chrono::steady_clock::now() < deadline)
    {
        WakeUp();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(OpenDevice(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 200u);
    for (int i = 0; i < 21 && !OpenDevice(); ++i)
        WakeUp();
    ASSERT_NE(OpenDevice(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 0u);
    // The new device opened on the new default: no further switch follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    WakeUp();
    EXPECT_NE(OpenDevice(), nullptr);
}

TEST_F(DiskOutputSwitchTest, TheOpenDeviceGoingAwaySwitchesToTheNullOutputUntilARetryOpensTheDefault)
{
    ASSERT_NE(OpenDevice(), nullptr);
    RemoveOpenDevice();
    EXPECT_EQ(LEngine::GetNumBuffersToRender(), 0u); // the removed device answers no more
    EXPECT_EQ(OpenDevice(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 200u);
    // The first retry, 20 wake-ups later, opens the (new) default device.
    for (int i = 0; i < 20; ++i)
    {
        LEngine::GetNumBuffersToRender();
        LEngine::WaitForOutputRetry();
    }
    EXPECT_EQ(OpenDevice(), nullptr);
    LEngine::GetNumBuffersToRender();
    ASSERT_NE(OpenDevice(), nullptr);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 0u);
}

TEST_F(DiskOutputSwitchTest, TermEndsARetryStillOpeningTheDevice)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        if (round > 0)
        {
            ASSERT_EQ(Start(nullptr), SE_Success);
            LEngine::StartOutput();
        }
        ASSERT_NE(OpenDevice(), nullptr);
        RemoveOpenDevice();
        for (int i = 0; i < 21; ++i)
            LEngine::GetNumBuffersToRender(); // the last one starts a retry and does not wait for it
        LEngine::Term();
        EXPECT_EQ(LEngine::CurrentOutput(), nullptr);
    }
}
