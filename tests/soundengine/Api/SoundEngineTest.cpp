#include "../Streaming/StreamingTestEnv.h"
#include "EngineTestSupport.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Base/SoundEngineState.h"
#include "Memory/SeMemoryMgr.h"
#include "Objects/CSeGlobalLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace SE;

namespace
{
// The kernel keeps 15 characters of a thread's name.
const std::string AudioThreadName = std::string("SE::EventManager").substr(0, 15);
const std::string IOThreadName = "SE::IOThread";
const std::string BankThreadName = "SE::BankManager";

std::vector<int> g_calls;
void ExtensionA(bool lastCall)
{
    g_calls.push_back(lastCall ? 10 : 1);
}
void ExtensionB(bool lastCall)
{
    g_calls.push_back(lastCall ? 20 : 2);
}
} // namespace

TEST_F(EngineTest, StartsAndStopsTwoHundredTimesWithoutLeavingThreadsOrPools)
{
    // The game's order: streaming device, sound engine; then the reverse.
    ISeStreamMgr::Get()->Destroy();
    const int poolsBefore = MemoryMgr::GetNumPools();
    ASSERT_EQ(CountThreads(AudioThreadName), 0);
    ASSERT_EQ(CountThreads(IOThreadName), 0);
    ASSERT_EQ(CountThreads(BankThreadName), 0);
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        ASSERT_NE(StreamMgr::CSeStreamMgr::Create(SeStreamingSettings{65536}), nullptr);
        StreamMgr::CSeDefaultIOHookBlocking io;
        ASSERT_EQ(io.Init(SE::GameStreamingDeviceSettings()), SE_Success);
        SeInitSettings settings = Settings();
        ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
        ASSERT_TRUE(SoundEngine::IsInitialized());
        ASSERT_EQ(CountThreads(AudioThreadName), 1);
        ASSERT_EQ(CountThreads(IOThreadName), 1);
        ASSERT_EQ(CountThreads(BankThreadName), 1);
        ASSERT_NE(g_DefaultPoolId, SE_INVALID_POOL_ID);

        SoundEngine::Term();
        ASSERT_FALSE(SoundEngine::IsInitialized());
        ASSERT_TRUE(WaitUntilThreadGone(AudioThreadName));
        ASSERT_TRUE(WaitUntilThreadGone(BankThreadName));
        ASSERT_EQ(g_DefaultPoolId, SE_INVALID_POOL_ID);
        io.Term();
        ISeStreamMgr::Get()->Destroy();
        ASSERT_TRUE(WaitUntilThreadGone(IOThreadName));
        ASSERT_EQ(MemoryMgr::GetNumPools(), poolsBefore);
    }
}

TEST_F(EngineTest, InitNeedsTheMemoryManagerAndTheStreamingManager)
{
    const int poolsBefore = MemoryMgr::GetNumPools();
    ISeStreamMgr::Get()->Destroy();
    EXPECT_EQ(SoundEngine::Init(nullptr, nullptr), SE_StreamMgrNotCreated);
    EXPECT_FALSE(SoundEngine::IsInitialized());
    EXPECT_EQ(MemoryMgr::GetNumPools(), poolsBefore - 1);

    MemoryMgr::Term();
    EXPECT_EQ(SoundEngine::Init(nullptr, nullptr), SE_MemManagerNotInitialized);
    EXPECT_FALSE(SoundEngine::IsInitialized());
    EXPECT_EQ(CountThreads(AudioThreadName), 0);
}

TEST_F(EngineTest, InitWithDefaultsSucceedsOnceThenFailsWhileRunning)
{
    ASSERT_EQ(SoundEngine::Init(nullptr, nullptr), SE_Success);
    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
    EXPECT_GE(info.uReserved, 16u * 1024 * 1024 - MemoryMgr::HeapOverhead);

    // A second Init fails but has replaced the stored settings.
    SeInitSettings settings = Settings();
    settings.maxNumPaths = 17;
    EXPECT_EQ(SoundEngine::Init(&settings, nullptr), SE_Fail);
    EXPECT_EQ(g_Settings.maxNumPaths, 17u);
    EXPECT_TRUE(SoundEngine::IsInitialized());
}

TEST_F(EngineTest, DefaultSettings)
{
    SeInitSettings init;
    std::memset(static_cast<void*>(&init), 0x5A, sizeof(init));
    SoundEngine::GetDefaultInitSettings(init);
    EXPECT_EQ(init.assertHook, nullptr);
    EXPECT_EQ(init.maxNumPaths, 255u);
    EXPECT_EQ(init.maxNumTransitions, 255u);
    EXPECT_EQ(init.defaultPoolSize, 16u * 1024 * 1024);
    EXPECT_EQ(init.defaultPoolLowMemoryRatio, 1.0f);
    EXPECT_EQ(init.commandQueueSize, 256u * 1024);
    EXPECT_EQ(init.preparePoolId, -1);
    EXPECT_FALSE(init.enableGameSyncPreparation);
    EXPECT_EQ(init.lookAheadFrames, 1u);
    EXPECT_EQ(init.reservedPoolSizeA, 262144u);
    EXPECT_EQ(init.reservedPoolSizeB, 65536u);

    SePlatformInitSettings platform;
    std::memset(static_cast<void*>(&platform), 0x5A, sizeof(platform));
    SoundEngine::GetDefaultPlatformInitSettings(platform);
    EXPECT_EQ(platform.audioThread.nPriority, 1);
    EXPECT_EQ(platform.audioThread.dwAffinityMask, 0u);
    EXPECT_EQ(platform.audioThread.uStackSize, 8192u);
    EXPECT_EQ(platform.bankThread.nPriority, 0);
    EXPECT_EQ(platform.bankThread.uStackSize, 8192u);
    EXPECT_EQ(platform.lowerEnginePoolSize, 16u * 1024 * 1024);
    EXPECT_EQ(platform.lowerEnginePoolLowMemoryRatio, 1.0f);
    EXPECT_EQ(platform.refillCount, 4);
    EXPECT_EQ(platform.sampleRateSelector, 0u);
    EXPECT_EQ(platform.channelMask, 0u);
    EXPECT_TRUE(platform.globalFocus);
    EXPECT_EQ(platform.reservedThread.nPriority, 1);
    EXPECT_EQ(platform.reservedThread.uStackSize, 8192u);
}

TEST_F(EngineTest, SmallPoolSizeMeansSixteenMegabytesAndLowRefillCountsComeBackAsFour)
{
    for (SeUInt16 refill : {0, 1, 2, 7})
    {
        SCOPED_TRACE(refill);
        SeInitSettings settings = Settings();
        settings.defaultPoolSize = 64;
        SePlatformInitSettings platform;
        SoundEngine::GetDefaultPlatformInitSettings(platform);
        platform.refillCount = refill;

        ASSERT_EQ(SoundEngine::Init(&settings, &platform), SE_Success);
        EXPECT_EQ(settings.defaultPoolSize, 64u);
        EXPECT_EQ(platform.refillCount, refill < 2 ? 4 : refill);
        MemoryMgr::PoolMemInfo info{};
        MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
        EXPECT_EQ(info.uReserved, 16u * 1024 * 1024 - MemoryMgr::HeapOverhead);
        SoundEngine::Term();
    }
}

TEST_F(EngineTest, TermIsHarmlessBeforeInitAndTwice)
{
    SoundEngine::Term();
    SeInitSettings settings = Settings();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    SoundEngine::Term();
    SoundEngine::Term();
    EXPECT_FALSE(SoundEngine::IsInitialized());
    EXPECT_EQ(g_DefaultPoolId, SE_INVALID_POOL_ID);
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
}

TEST_F(EngineTest, AssertHookIsPublished)
{
    SeAssertHook hook = [](const char*, const char*, int) {};
    SeInitSettings settings = Settings();
    settings.assertHook = hook;
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    EXPECT_EQ(g_pAssertHook, hook);
}

TEST_F(EngineTest, QueuedCallsBeforeInitFailInsteadOfCrashing)
{
    EXPECT_EQ(SoundEngine::SetRTPCValue(1u, 0.5f), SE_Fail);
    EXPECT_EQ(SoundEngine::RenderAudio(), SE_Fail);
    EXPECT_EQ(SoundEngine::PlaySourcePlugin(1, 2, 3), SE_INVALID_PLAYING_ID);
}

TEST(SoundEngineNames, FnvOfTheLowerCasedName)
{
    struct Case
    {
        const char* name;
        SeUInt32 id;
    };
    const Case cases[] = {
        {"", 0x811C9DC5u},
        {"abc", 0x439C2F4Bu},
        {"ABC", 0x439C2F4Bu},
        {"none", 0x2CA33BDBu},
        {"Init", 0x50C63A23u}, // the bank "Init.bnk" has this id
        {"init.bnk", 0xE5782F0Au}, // the extension is part of a plain name
        {"TestBank", 0xC42E767Bu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoundEngine::GetIDFromString(c.name), c.id);
    }
    EXPECT_EQ(SoundEngine::GetIDFromString(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(SoundEngine::GetIDFromString(static_cast<const SeWChar*>(nullptr)), 0u);
}

TEST(SoundEngineNames, LongNamesHashTheirFirst259CharactersAndOnlyAsciiLettersFold)
{
    const std::string longName(300, 'q');
    EXPECT_EQ(
        SoundEngine::GetIDFromString(longName.c_str()), SoundEngine::GetIDFromString(longName.substr(0, 259).c_str()));
    EXPECT_NE(SoundEngine::GetIDFromString(longName.substr(0, 259).c_str()),
        SoundEngine::GetIDFromString(longName.substr(0, 258).c_str()));

    // U+00C9 and U+00E9 differ in their UTF-8 bytes, which are not folded.
    EXPECT_NE(SoundEngine::GetIDFromString("\xC3\x89t\xC3\xA9"), SoundEngine::GetIDFromString("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(SoundEngine::GetIDFromString("\xC3\x89T\xC3\xA9"), SoundEngine::GetIDFromString("\xC3\x89t\xC3\xA9"));
}

TEST(SoundEngineNames, WideNamesHashTheirConvertedText)
{
    EXPECT_EQ(SoundEngine::GetIDFromString(u"Init"), 0x50C63A23u);
    EXPECT_EQ(SoundEngine::GetIDFromString(u"\u00C9t\u00E9"), SoundEngine::GetIDFromString("\xC3\x89t\xC3\xA9"));
    const std::u16string longName(300, u'q');
    EXPECT_EQ(
        SoundEngine::GetIDFromString(longName.c_str()), SoundEngine::GetIDFromString(std::string(259, 'q').c_str()));
}

TEST_F(EngineTest, GameLimitsOutrankBanksUntilTheNextInit)
{
    EXPECT_EQ(SoundEngine::SetVolumeThreshold(-100.0f), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::SetVolumeThreshold(1.0f), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::SetMaxNumVoicesLimit(0), SE_InvalidParameter);

    SeInitSettings settings = Settings();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    // The first bank after Init sets both values.
    EXPECT_EQ(CSeGlobalLimits::SetMaxNumVoices(40, CSeGlobalLimits::RankBank), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::SetVolumeThreshold(-60.0f, CSeGlobalLimits::RankBank), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::MaxNumVoices(), 40);
    EXPECT_FLOAT_EQ(CSeGlobalLimits::VolumeThresholdLinear(), 0.001f);

    // The game's own values stay in force against later banks, which still succeed.
    EXPECT_EQ(SoundEngine::SetMaxNumVoicesLimit(20), SE_Success);
    EXPECT_EQ(SoundEngine::SetVolumeThreshold(-40.0f), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::SetMaxNumVoices(64, CSeGlobalLimits::RankBank), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::SetVolumeThreshold(-80.0f, CSeGlobalLimits::RankBank), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::MaxNumVoices(), 20);
    EXPECT_FLOAT_EQ(CSeGlobalLimits::VolumeThresholdDb(), -40.0f);
    EXPECT_FLOAT_EQ(CSeGlobalLimits::VolumeThresholdLinear(), 0.01f);

    SoundEngine::Term();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::SetMaxNumVoices(64, CSeGlobalLimits::RankBank), SE_Success);
    EXPECT_EQ(CSeGlobalLimits::MaxNumVoices(), 64);
}

TEST_F(EngineTest, ExtensionsRunEveryFrameLastAddedFirstAndOnceMoreAtTerm)
{
    SeInitSettings settings = Settings();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    g_calls.clear();
    // Added while the audio thread runs, so through the locked form.
    ASSERT_EQ(SoundEngine::RegisterGlobalCallback(ExtensionA), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGlobalCallback(ExtensionB), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGlobalCallback(FrameWatch::Extension), SE_Success);
    ASSERT_TRUE(FrameWatch::WaitFrames(3));
    EXPECT_EQ(SoundEngine::UnregisterGlobalCallback(ExtensionA), SE_Success);
    EXPECT_EQ(SoundEngine::UnregisterGlobalCallback(ExtensionA), SE_Fail);

    SoundEngine::Term();
    ASSERT_GE(g_calls.size(), 6u);
    // Per frame B before A; after A left only B; at Term B once with true.
    const auto firstB = std::find(g_calls.begin(), g_calls.end(), 2);
    ASSERT_NE(firstB, g_calls.end());
    ASSERT_NE(firstB + 1, g_calls.end());
    EXPECT_EQ(*(firstB + 1), 1);
    EXPECT_EQ(g_calls.back(), 20);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 10), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 20), 1);
    EXPECT_EQ(SoundEngine::RemoveBehavioralExtension(ExtensionB), SE_Fail);
}

TEST_F(EngineTest, PlayingIdsKeepCountingAcrossRestarts)
{
    SeInitSettings settings = Settings();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    const SePlayingID first = SoundEngine::PlaySourcePlugin(1, 2, 3);
    const SePlayingID second = SoundEngine::PlaySourcePlugin(1, 2, 3);
    EXPECT_NE(first, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(second, first + 1);
    SoundEngine::Term();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    EXPECT_EQ(SoundEngine::PlaySourcePlugin(1, 2, 3), second + 1);
}

TEST(SoundEngineStubs, MonitoringAndCaptureAreNotImplemented)
{
    EXPECT_EQ(Monitor::PostCode(1, 2), SE_NotImplemented);
    EXPECT_EQ(Monitor::PostString("x", 1), SE_NotImplemented);
    EXPECT_EQ(Monitor::PostString(u"x", 1), SE_NotImplemented);
    EXPECT_EQ(Monitor::SetLocalOutput(1, nullptr), SE_NotImplemented);
    EXPECT_EQ(Monitor::GetTimeStamp(), 0u);
    EXPECT_EQ(SoundEngine::StartOutputCapture("x"), SE_NotImplemented);
    EXPECT_EQ(SoundEngine::StopOutputCapture(), SE_NotImplemented);
    EXPECT_EQ(SoundEngine::StartProfilerCapture("x"), SE_NotImplemented);
    EXPECT_EQ(SoundEngine::StopProfilerCapture(), SE_NotImplemented);
}
