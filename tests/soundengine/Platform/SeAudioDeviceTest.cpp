// The device output on SDL's real disk driver: a 1 kHz mix comes out at the right pitch and level,
// and a starved ring plays silence instead of its old frames; the watch over the devices reports
// arrivals, removals and switches of the default output.
#include "../LowerEngine/LowerEngineTestSupport.h"

#include "AudioAnalysis.h"
#include "LowerEngine/Output/CSeDeviceRingOutput.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Platform/SeAudioDevice.h"
#include "TestSupport.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>

using namespace SE;

namespace
{
class DiskDeviceTest : public LowerEnginePoolTest
{
protected:
    void SetUp() override
    {
        LowerEnginePoolTest::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "capture.raw").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        LowerEnginePoolTest::TearDown();
    }
    TestSupport::TempDir dir;
};


// Lets the device play on for a time of sound (stereo 16-bit frames at 48 kHz) before its capture
// is read: SDL's thread writes what it plays to the file, and a loaded machine holds that thread
// back for longer than any fixed sleep.
void PlayOn(CSeAudioDevice& device, std::chrono::milliseconds sound)
{
    const SeUInt64 bytes = 48000u * 4u * static_cast<SeUInt64>(sound.count()) / 1000u;
    SeUInt32 play = 0, write = 0;
    SeUInt64 start = 0, played = 0;
    if (!device.GetCurrentPosition(play, write, start))
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (device.GetCurrentPosition(play, write, played) && played - start < bytes
        && std::chrono::steady_clock::now() < deadline);
}

// Opens, sets up and starts a stereo output at 48 kHz on its device; true when every step succeeded.
bool StartStereo(CSeDeviceRingOutput& output, SeUInt32 refillCount)
{
    SePlatformInitSettings settings;
    LEngine::GetDefaultPlatformSettings(settings);
    settings.channelMask = SE_CHANNEL_MASK_STEREO;
    if (refillCount != 0)
        settings.refillCount = refillCount;
    return output.Open(settings, 48000) == SE_Success && output.Init() == SE_Success && output.Start() == SE_Success;
}

// Plays wanted buffers of a 1 kHz tone at amplitude through the device, then lets it starve for
// long enough to drain the ring; returns the left channel of what the disk driver wrote. The whole
// tone is in the ring before the device starts, so a test thread held back on a loaded machine
// cannot starve it: what the device plays depends on nothing but its own position.
std::vector<float> CaptureTone(const std::filesystem::path& file, SeUInt32 wanted, float amplitude)
{
    CSeAudioDevice device;
    CSeDeviceRingOutput output(&device, false);
    SePlatformInitSettings settings;
    LEngine::GetDefaultPlatformSettings(settings);
    settings.channelMask = SE_CHANNEL_MASK_STEREO;
    settings.refillCount = wanted + 1;
    EXPECT_EQ(output.Open(settings, 48000), SE_Success);
    EXPECT_EQ(output.Init(), SE_Success);

    std::vector<float> frames(2048);
    SeSampleBuffer mix;
    mix.data = frames.data();
    mix.channelMask = SE_CHANNEL_MASK_STEREO;
    mix.maxFrames = mix.validFrames = 1024;
    // The opened device is paused: the ring takes the whole tone, one buffer short of full.
    size_t phase = 0;
    for (SeUInt32 written = 0; written < wanted; ++written)
    {
        for (int i = 0; i < 1024; ++i, ++phase)
        {
            const float x = amplitude
                * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(phase) / 48000.0));
            frames[2 * i] = frames[2 * i + 1] = x;
        }
        EXPECT_EQ(output.WriteMix(mix), SE_Success);
    }
    EXPECT_EQ(output.Start(), SE_Success);
    PlayOn(device, std::chrono::milliseconds(1024 * 1000 * (wanted + 1) / 48000 + 500));
    output.Stop();

    const std::string raw = TestSupport::ReadWholeFile(file);
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return TestSupport::Channel(samples, 2, 0);
}

// Does the span hold a run of silence longer than a 1 kHz sine has (a starved device)?
bool HasGap(const std::vector<float>& samples, size_t first, size_t last)
{
    size_t run = 0;
    for (size_t i = first; i < last; ++i)
    {
        run = samples[i] == 0.0f ? run + 1 : 0;
        if (run >= 32)
            return true;
    }
    return false;
}
} // namespace

TEST_F(DiskDeviceTest, ToneIsCapturedAtItsFrequencyAndLevelAndStarvationIsSilent)
{
    const float amplitude = 0.5f;
    const SeUInt32 wanted = 32;
    const std::vector<float> left = CaptureTone(dir / "capture.raw", wanted, amplitude);
    size_t first = 0;
    size_t last = left.size();
    while (first < left.size() && left[first] == 0.0f)
        ++first;
    while (last > first && left[last - 1] == 0.0f)
        --last;
    ASSERT_FALSE(HasGap(left, first, last));
    ASSERT_GT(last - first, 16384u + 4096u);
    // Every frame written is heard once, and no old frame comes round again after it.
    EXPECT_LE(last - first, static_cast<size_t>(wanted) * 1024);
    EXPECT_GE(left.size() - last, 48000u * 100 / 1000) << "the capture should end in silence";

    const std::vector<float> middle(
        left.begin() + static_cast<long>(first) + 2048, left.begin() + static_cast<long>(first) + 2048 + 16384);
    EXPECT_NEAR(TestSupport::PeakFrequency(middle, 48000), 1000.0, 1.0);
    const double expectedDb = 20 * std::log10(amplitude * 32767.0 / 32768.0 / std::sqrt(2.0));
    EXPECT_NEAR(TestSupport::RmsDb(middle), expectedDb, 0.1);
}

TEST_F(DiskDeviceTest, AMixerStalledLongerThanTheRingWritesNoBlockWhereTheDeviceIsAndCountsTheGap)
{
    // The audio thread's way with the device (ask, then write what was free), numbered blocks,
    // and every few rounds a stall between the answer and the writes longer than the whole ring
    // (16384 bytes, 85 ms), while SDL's thread plays on.
    CSeAudioDevice device;
    CSeDeviceRingOutput output(&device, false);
    ASSERT_TRUE(StartStereo(output, 0));

    std::vector<float> frames(2048);
    SeSampleBuffer mix;
    mix.data = frames.data();
    mix.channelMask = SE_CHANNEL_MASK_STEREO;
    mix.maxFrames = mix.validFrames = 1024;
    const size_t wanted = 48;
    size_t written = 0, underruns = 0, stalls = 0;
    auto noteUnderrun = [&]
    {
        if (output.HasUnderrun())
            ++underruns;
        output.ClearUnderrun();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int round = 0; written < wanted && std::chrono::steady_clock::now() < deadline; ++round)
    {
        SeUInt32 count = 0;
        ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
        noteUnderrun();
        if (count > 0 && stalls < 4 && written >= 8 * (stalls + 1))
        {
            // Until the device has played more than the whole ring since the answer, however busy
            // the machine.
            ++stalls;
            SeUInt32 play = 0, write = 0;
            SeUInt64 start = 0, played = 0;
            ASSERT_TRUE(device.GetCurrentPosition(play, write, start));
            do
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            while (device.GetCurrentPosition(play, write, played) && played - start <= output.BufferBytes() + 4096
                && std::chrono::steady_clock::now() < deadline);
        }
        for (; count > 0 && written < wanted; --count, ++written)
        {
            std::fill(frames.begin(), frames.end(), HeardBlocks::BlockValue(written) / 32767.0f);
            ASSERT_EQ(output.WriteMix(mix), SE_Success);
            noteUnderrun();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(written, wanted);
    ASSERT_EQ(stalls, 4u);
    PlayOn(device, std::chrono::milliseconds(300));
    output.Stop();

    const std::string raw = TestSupport::ReadWholeFile(dir / "capture.raw");
    std::vector<SeInt16> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    const HeardBlocks heard(samples, 2, std::vector<SeUInt32>(wanted, 0));
    EXPECT_EQ(heard.problem, "");
    // Each stall outlasts the ring: the device must have run dry, and said so.
    EXPECT_GE(heard.gaps, stalls);
    EXPECT_LE(heard.gaps, underruns) << "a gap the output did not count as an underrun";
}

namespace
{
std::atomic<int> g_changes{0};
void CountChange()
{
    ++g_changes;
}

// Delivers a device event the way SDL's own threads do: through the event watches.
void PushDeviceEvent(Uint32 type, Uint32 which)
{
    SDL_Event event{};
    event.type = type;
    event.adevice.which = which;
    event.adevice.iscapture = 0;
    SDL_PushEvent(&event);
}
} // namespace

TEST_F(DiskDeviceTest, TheWatchReportsANewOutputAndTheOpenDeviceGoingAway)
{
    CSeAudioDevice device;
    std::vector<SeUInt8> ring(16384);
    ASSERT_EQ(device.Open(48000, 2, ring.data(), static_cast<SeUInt32>(ring.size())), SE_Success);
    ASSERT_EQ(device.Play(), SE_Success);
    g_changes = 0;
    SeAudioDeviceWatch::Start(&CountChange);

    struct Case
    {
        const char* what;
        Uint32 type;
        Uint32 which;
        bool change;
    };
    // The disk driver lists one output, known since the device opened; index 7 names none.
    const Case cases[] = {
        {"the known output arrives again", SDL_AUDIODEVICEADDED, 0, false},
        {"an unnamed index arrives", SDL_AUDIODEVICEADDED, 7, false},
        {"a device that is not open goes away", SDL_AUDIODEVICEREMOVED, device.DeviceId() + 100, false},
        {"the open device goes away", SDL_AUDIODEVICEREMOVED, device.DeviceId(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = g_changes;
        SeUInt32 play = 0, write = 0;
        SeUInt64 played = 0;
        EXPECT_TRUE(device.GetCurrentPosition(play, write, played));
        PushDeviceEvent(c.type, c.which);
        EXPECT_EQ(g_changes - before, c.change ? 1 : 0);
        EXPECT_EQ(device.GetCurrentPosition(play, write, played), !c.change);
    }
    SeAudioDeviceWatch::Stop();
    device.Close();
}

namespace
{
// The default output as a test's backend names it: empty names none.
std::mutex g_defaultLock;
std::string g_defaultOutput;
bool ScriptedDefault(std::string& name)
{
    std::lock_guard<std::mutex> guard(g_defaultLock);
    name = g_defaultOutput;
    return !name.empty();
}
void SetDefault(const std::string& name)
{
    std::lock_guard<std::mutex> guard(g_defaultLock);
    g_defaultOutput = name;
}

// The changes reported within a while: at most one is awaited.
int ChangesWithin(int before, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (g_changes == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return g_changes - before;
}
} // namespace

TEST_F(DiskDeviceTest, TheWatchReportsEachSwitchOfTheDefaultOutputOnce)
{
    SetDefault("Speakers");
    SeAudioDeviceWatch::SetDefaultOutputQuery(&ScriptedDefault);
    CSeAudioDevice device;
    std::vector<SeUInt8> ring(16384);
    ASSERT_EQ(device.Open(48000, 2, ring.data(), static_cast<SeUInt32>(ring.size())), SE_Success);
    g_changes = 0;
    SeAudioDeviceWatch::Start(&CountChange);

    struct Case
    {
        const char* defaultOutput;
        int changes;
    };
    // A backend that stops naming its default reports nothing; the name it gives next is compared
    // with the last it gave.
    const Case cases[] = {{"Speakers", 0}, {"Headphones", 1}, {"Headphones", 0}, {"", 0}, {"Speakers", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defaultOutput);
        const int before = g_changes;
        SetDefault(c.defaultOutput);
        // A change comes within a few polls (waited for as long as a loaded machine holds the
        // watch's thread back); none is awaited over as many.
        EXPECT_EQ(ChangesWithin(before, std::chrono::milliseconds(c.changes ? 30000 : 800)), c.changes);
        EXPECT_EQ(ChangesWithin(before + c.changes, std::chrono::milliseconds(500)), 0);
    }
    SeAudioDeviceWatch::Stop();
    SeAudioDeviceWatch::SetDefaultOutputQuery(nullptr);
    device.Close();
}
