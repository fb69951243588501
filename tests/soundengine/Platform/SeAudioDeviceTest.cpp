// The device output on SDL's real disk driver: a 1 kHz mix comes out at the right pitch and level,
// and a starved ring plays silence instead of its old frames.
#include "../LowerEngine/LowerEngineTestSupport.h"

#include "AudioAnalysis.h"
#include "LowerEngine/Output/CSeDirectSoundOutput.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Platform/SeAudioDevice.h"
#include "TestSupport.h"

#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

using namespace SE;

namespace {
class DiskDeviceTest : public LowerEnginePoolTest {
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
} // namespace

TEST_F(DiskDeviceTest, ToneIsCapturedAtItsFrequencyAndLevelAndStarvationIsSilent)
{
    CSeAudioDevice device;
    CSeDirectSoundOutput output(&device, false);
    SePlatformInitSettings settings;
    LEngine::GetDefaultPlatformSettings(settings);
    settings.channelMask = SE_CHANNEL_MASK_STEREO;
    ASSERT_EQ(output.Open(settings, 48000), SE_Success);
    ASSERT_EQ(output.Init(), SE_Success);
    ASSERT_EQ(output.Start(), SE_Success);

    const float amplitude = 0.5f;
    std::vector<float> frames(2048);
    SeSampleBuffer mix;
    mix.data = frames.data();
    mix.channelMask = SE_CHANNEL_MASK_STEREO;
    mix.maxFrames = mix.validFrames = 1024;
    const SeUInt32 wanted = 24;  // half a second
    SeUInt32 written = 0;
    size_t phase = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (written < wanted && std::chrono::steady_clock::now() < deadline) {
        SeUInt32 count = 0;
        ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
        output.ClearUnderrun();
        for (; count > 0 && written < wanted; --count, ++written) {
            for (int i = 0; i < 1024; ++i, ++phase) {
                const float x = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(phase) / 48000.0));
                frames[2 * i] = frames[2 * i + 1] = x;
            }
            ASSERT_EQ(output.WriteMix(mix), SE_Success);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(written, wanted);
    // Nothing more is written: the device drains the ring and then starves.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    output.Stop();

    const std::string raw = TestSupport::ReadWholeFile(dir / "capture.raw");
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    const std::vector<float> left = TestSupport::Channel(samples, 2, 0);
    size_t first = 0, last = left.size();
    while (first < left.size() && left[first] == 0.0f)
        ++first;
    while (last > first && left[last - 1] == 0.0f)
        --last;
    ASSERT_GT(last - first, 16384u);
    // Every frame written is heard once, and no old frame comes round again after it.
    EXPECT_LE(last - first, static_cast<size_t>(wanted) * 1024);
    EXPECT_GE(left.size() - last, 48000u * 100 / 1000) << "the capture should end in silence";

    const std::vector<float> middle(left.begin() + static_cast<long>(first) + 2048, left.begin() + static_cast<long>(first) + 2048 + 16384);
    EXPECT_NEAR(TestSupport::PeakFrequency(middle, 48000), 1000.0, 1.0);
    const double expectedDb = 20 * std::log10(amplitude * 32767.0 / 32768.0 / std::sqrt(2.0));
    EXPECT_NEAR(TestSupport::RmsDb(middle), expectedDb, 0.1);
}
