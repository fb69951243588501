// The lower engine's start-up values, its frame on a file output with the master mixer, the buffer
// cache and the flush-to-zero scope.
#include "LowerEngineTestSupport.h"

#include "Base/SeDbConversion.h"
#include "LowerEngine/Bus/CSeBusMixer.h"
#include "Bus/TestBusNode.h"
#include "LowerEngine/Bus/ISeBusNode.h"
#include "LowerEngine/LEngineBuses.h"
#include "LowerEngine/LEngineState.h"
#include "LowerEngine/Output/CSeAudioOutput.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "LowerEngine/SeFlushToZero.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace SE;

namespace
{
std::string g_wavPath;
bool g_wavFloat = false;

CSeAudioOutput* MakeFileOutput(const SePlatformInitSettings&)
{
    return SeNew<CSeFileOutput>(
        g_LEngineDefaultPoolId, g_wavPath.c_str(), SE_CHANNEL_MASK_STEREO, CSeAudioClock::SampleRate(), g_wavFloat);
}

SeUInt32 U32At(const std::string& bytes, size_t at)
{
    SeUInt32 value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
} // namespace

TEST(LEngineRates, DerivedValuesTruncateAtBothRates)
{
    struct Case
    {
        SeUInt32 rate, frameMs, waitMs, lowPassRamp;
    };
    for (const Case& c : {Case{48000, 21, 10, 127}, Case{24000, 42, 21, 63}})
    {
        LEngine::SetSampleRate(c.rate);
        EXPECT_EQ(LEngine::FrameDurationMs(), c.frameMs) << c.rate;
        EXPECT_EQ(LEngine::WaitTimeMs(), c.waitMs) << c.rate;
        EXPECT_EQ(LEngine::LowPassRampLength(), c.lowPassRamp) << c.rate;
    }
    LEngine::SetSampleRate(48000);
}

TEST(LEngineSettings, RefillCountBelowTwoBecomesFourInTheCallersRecord)
{
    for (SeUInt16 refill : {0, 1})
    {
        SePlatformInitSettings settings;
        LEngine::GetDefaultPlatformSettings(settings);
        settings.refillCount = refill;
        LEngine::SetPlatformSettings(settings);
        EXPECT_EQ(settings.refillCount, 4);
        EXPECT_EQ(LEngine::PlatformSettings().refillCount, 4);
    }
    SePlatformInitSettings settings;
    LEngine::GetDefaultPlatformSettings(settings);
    settings.refillCount = 2;
    LEngine::SetPlatformSettings(settings);
    EXPECT_EQ(settings.refillCount, 2);
}

TEST_F(LowerEngineTest, StartsAt24000HzWhenThePlatformAsks)
{
    ASSERT_EQ(Start(nullptr, 1), SE_Success);
    EXPECT_EQ(CSeAudioClock::SampleRate(), 24000u);
    EXPECT_EQ(LEngine::FrameDurationMs(), 42u);
}

TEST_F(LowerEngineTest, WithoutADeviceTheNullOutputServesFromTheStart)
{
    // Tests name no SDL driver: no device may be opened, as on a machine without sound.
    ASSERT_EQ(Start(nullptr), SE_Success);
    CSeAudioOutput* output = LEngine::CurrentOutput();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->DeviceInterface(), nullptr);
    EXPECT_EQ(LEngine::ChannelMask(), SE_CHANNEL_MASK_STEREO);
    EXPECT_EQ(LEngine::OutputRetryCounter(), 0u);
    EXPECT_EQ(LEngine::FinalMixBuffer().maxFrames, 1024);
    EXPECT_EQ(LEngine::FinalMixBuffer().state, SE_DataNeeded);
}

TEST_F(LowerEngineTest, FailsWithoutAStreamManager)
{
    SE::ISeStreamMgr::Get()->Destroy();
    EXPECT_EQ(Start(nullptr), SE_Fail);
}

TEST_F(LowerEngineTest, FramesWithoutVoicesAreWrittenAsSilence)
{
    TestSupport::TempDir dir;
    g_wavPath = (dir / "frames.wav").string();
    ASSERT_EQ(Start(&MakeFileOutput), SE_Success);
    auto* output = static_cast<CSeFileOutput*>(LEngine::CurrentOutput());
    LEngine::StartOutput();
    output->Grant(10);
    const SeUInt32 buffers = LEngine::GetNumBuffersToRender();
    ASSERT_EQ(buffers, 10u);
    for (SeUInt32 i = 0; i < buffers; ++i)
        LEngine::RenderFrame();
    EXPECT_EQ(LEngine::GetNumBuffersToRender(), 0u);
    EXPECT_EQ(output->FramesWritten(), 10240u);
    LEngine::Term();

    const std::string wav = TestSupport::ReadWholeFile(g_wavPath);
    ASSERT_EQ(wav.size(), 44u + 10240u * 4u);
    SeUInt32 dataBytes = 0;
    std::memcpy(&dataBytes, wav.data() + 40, 4);
    EXPECT_EQ(dataBytes, 10240u * 4u);
    EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);
}

TEST_F(LowerEngineTest, AFloatFileCarriesItsFormatExtensionAndFrameCount)
{
    TestSupport::TempDir dir;
    g_wavPath = (dir / "float.wav").string();
    g_wavFloat = true;
    ASSERT_EQ(Start(&MakeFileOutput), SE_Success);
    g_wavFloat = false;
    auto* output = static_cast<CSeFileOutput*>(LEngine::CurrentOutput());
    LEngine::StartOutput();
    output->Grant(3);
    for (SeUInt32 i = LEngine::GetNumBuffersToRender(); i > 0; --i)
        LEngine::RenderFrame();
    LEngine::Term();

    // RIFF, an 18-byte "fmt " of format 3 with extension size 0, "fact" with the frames, "data".
    const std::string wav = TestSupport::ReadWholeFile(g_wavPath);
    const SeUInt32 dataBytes = 3072u * 2u * 4u;
    ASSERT_EQ(wav.size(), 58u + dataBytes);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32At(wav, 16), 18u);
    EXPECT_EQ(U32At(wav, 20) & 0xFFFF, 3u);
    EXPECT_EQ(U32At(wav, 32) >> 16, 32u);
    EXPECT_EQ(U32At(wav, 36) & 0xFFFF, 0u);
    EXPECT_EQ(wav.substr(38, 4), "fact");
    EXPECT_EQ(U32At(wav, 42), 4u);
    EXPECT_EQ(U32At(wav, 46), 3072u);
    EXPECT_EQ(wav.substr(50, 4), "data");
    EXPECT_EQ(U32At(wav, 54), dataBytes);
}

TEST_F(LowerEngineTest, WhatReachesTheMasterIsWrittenWithItsVolumeThenSilence)
{
    TestSupport::TempDir dir;
    g_wavPath = (dir / "master.wav").string();
    // A volume set before the start does not carry into it.
    LEngine::SetMasterBusVolume(-20.0f);
    ASSERT_EQ(Start(&MakeFileOutput), SE_Success);
    auto* output = static_cast<CSeFileOutput*>(LEngine::CurrentOutput());
    LEngine::StartOutput();
    output->Grant(4);
    CSeBusMixer& master = LEngine::Globals().master;
    EXPECT_EQ(master.VolumeDb(), 0.0f);
    LEngine::SetMasterBusVolume(-6.0f);
    LEngine::AddMasterBusVolume(-3.0f);
    EXPECT_EQ(master.VolumeDb(), -9.0f);
    LEngine::SetMasterBusVolume(0.0f);

    // A stereo bus of 0.5 on the left mixed into the master in two frames, then nothing.
    TestBusNode node;
    CSeBusMixer bus;
    ASSERT_EQ(bus.InitBus(&node, 1024, 3), SE_Success);
    for (int frame = 0; frame < 4; ++frame)
    {
        if (frame < 2)
        {
            std::fill(bus.Buffer().Plane(0), bus.Buffer().Plane(0) + 1024, 0.5f);
            bus.Buffer().validFrames = 1024;
        }
        bus.MixInto(master);
        bus.Reset();
        LEngine::RenderFrame();
    }
    bus.Term();
    LEngine::Term();

    const std::string wav = TestSupport::ReadWholeFile(g_wavPath);
    ASSERT_EQ(wav.size(), 44u + 4096u * 4u);
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    // The first frame ramps the master from unity to its 0 dB gain; the second holds it.
    const int expected = static_cast<int>(0.5f * DbToLinear(0.0f) * 32767.0f);
    EXPECT_NEAR(samples[2 * 1500], expected, 1);
    EXPECT_EQ(samples[2 * 1500 + 1], 0);
    // The third frame is the master's one more (silent) frame; the fourth is silence written
    // without it.
    for (size_t i = 2 * 2048; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0) << i;
}

TEST_F(LowerEnginePoolTest, CacheServesSmallRequestsFromClassZeroAndHandsBackTheLastReleased)
{
    void* a = LEngine::GetCachedBuffer(1);
    void* b = LEngine::GetCachedBuffer(1024);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    std::memset(a, 0xAB, 1024); // a 1-byte request still owns a whole 1024-byte buffer
    LEngine::ReleaseCachedBuffer(1, a);
    LEngine::ReleaseCachedBuffer(1000, b);
    EXPECT_EQ(LEngine::GetCachedBuffer(512), b);
    EXPECT_EQ(LEngine::GetCachedBuffer(512), a);
    LEngine::ReleaseCachedBuffer(1024, a);
    LEngine::ReleaseCachedBuffer(1024, b);
}

TEST_F(LowerEnginePoolTest, ThirdBufferReleasedIntoAFullClassIsFreed)
{
    void* buffers[3];
    for (void*& buffer : buffers)
        buffer = LEngine::GetCachedBuffer(2048);
    LEngine::ReleaseCachedBuffer(2048, buffers[0]);
    LEngine::ReleaseCachedBuffer(2048, buffers[1]);
    const uint32_t used = PoolUsed();
    LEngine::ReleaseCachedBuffer(2048, buffers[2]);
    EXPECT_LT(PoolUsed(), used);
    // The two kept ones come back, newest first; a third request allocates anew.
    EXPECT_EQ(LEngine::GetCachedBuffer(2048), buffers[1]);
    EXPECT_EQ(LEngine::GetCachedBuffer(2048), buffers[0]);
}

TEST_F(LowerEnginePoolTest, RequestsBeyondTheLargestClassBypassTheCache)
{
    const SeUInt32 size = 24 * 1024 + 1;
    void* big = LEngine::GetCachedBuffer(size);
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, size);
    const uint32_t used = PoolUsed();
    LEngine::ReleaseCachedBuffer(size, big);
    EXPECT_LT(PoolUsed(), used);
    // The largest class still works as a class.
    void* largest = LEngine::GetCachedBuffer(24 * 1024);
    LEngine::ReleaseCachedBuffer(24 * 1024, largest);
    EXPECT_EQ(LEngine::GetCachedBuffer(24 * 1024), largest);
    LEngine::ReleaseCachedBuffer(24 * 1024, largest);
}

TEST(FlushToZeroScope, FlushesDenormalsInsideAndRestoresOnlyItsBit)
{
    const unsigned saved = _mm_getcsr();
    for (unsigned before : {saved & ~CSeFlushToZeroScope::FlushBit, saved | CSeFlushToZeroScope::FlushBit})
    {
        _mm_setcsr(before);
        {
            CSeFlushToZeroScope scope;
            volatile float tiny = 1e-30f;
            volatile float product = tiny * 1e-10f; // a denormal without flush-to-zero
            EXPECT_EQ(product, 0.0f);
            // Another control bit changed inside the scope stays changed.
            _mm_setcsr(_mm_getcsr() ^ 0x40);
        }
        // The low six bits are sticky exception flags, not control bits.
        EXPECT_EQ(_mm_getcsr() & ~0x3Fu, (before ^ 0x40) & ~0x3Fu);
    }
    _mm_setcsr(saved);
}
