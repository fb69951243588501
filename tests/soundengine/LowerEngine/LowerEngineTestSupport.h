#pragma once
// Fixtures for the lower engine: a memory manager with the lower-engine pool alone, and the whole
// lower engine started with the stream manager it needs; a fake device ring for the output.
#include "LowerEngine/LEngine.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Platform/ISeAudioRing.h"
#include "Streaming/CSeStreamMgr.h"

#include <gtest/gtest.h>

#include <vector>

class LowerEnginePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SE::SePoolTableSettings table{8};
        ASSERT_EQ(SE::MemoryMgr::Init(&table), SE::SE_Success);
        SE::SePlatformInitSettings settings;
        SE::LEngine::GetDefaultPlatformSettings(settings);
        settings.lowerEnginePoolSize = 2 << 20;
        SE::LEngine::SetPlatformSettings(settings);
        ASSERT_EQ(SE::LEngine::CreatePool(), SE::SE_Success);
    }
    void TearDown() override
    {
        SE::LEngine::Term();
        SE::MemoryMgr::Term();
    }
    static uint32_t PoolUsed()
    {
        SE::MemoryMgr::PoolMemInfo info{};
        SE::MemoryMgr::GetPoolMemoryUsed(g_LEngineDefaultPoolId, info);
        return info.uUsed;
    }
};

// The lower engine started alone (no sound engine), with the output the factory makes.
class LowerEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SE::SePoolTableSettings table{8};
        ASSERT_EQ(SE::MemoryMgr::Init(&table), SE::SE_Success);
        ASSERT_NE(SE::StreamMgr::CSeStreamMgr::Create(SE::SeStreamingSettings{65536}), nullptr);
    }
    void TearDown() override
    {
        SE::LEngine::Term();
        SE::LEngine::SetOutputFactory(nullptr);
        if (SE::ISeStreamMgr::Get())
            SE::ISeStreamMgr::Get()->Destroy();
        SE::MemoryMgr::Term();
    }
    static SE::SERESULT Start(SE::SeOutputFactory factory, SE::SeUInt32 rateSelector = 0, SE::SeUInt16 refill = 4)
    {
        SE::SePlatformInitSettings settings;
        SE::LEngine::GetDefaultPlatformSettings(settings);
        settings.lowerEnginePoolSize = 4 << 20;
        settings.sampleRateSelector = rateSelector;
        settings.refillCount = refill;
        SE::LEngine::SetPlatformSettings(settings);
        SE::LEngine::SetOutputFactory(factory);
        return SE::LEngine::Init();
    }
};

// A device ring whose answers a test scripts: which channel counts it opens, its cursors, and
// whether the device is still there.
struct FakeRing final : SE::ISeAudioRing
{
    SE::SeUInt32 speakers = 2;
    std::vector<SE::SeUInt32> refusedChannels;
    bool present = true;
    SE::SeUInt32 play = 0;
    SE::SeUInt32 write = 0;
    SE::SeUInt8* memory = nullptr;
    SE::SeUInt32 bytes = 0;
    SE::SeUInt32 openedChannels = 0;
    bool playing = false;

    SE::SeUInt32 SpeakerChannels() override { return speakers; }
    SE::SERESULT Open(SE::SeUInt32, SE::SeUInt32 channels, SE::SeUInt8* ring, SE::SeUInt32 size) override
    {
        for (SE::SeUInt32 refused : refusedChannels)
            if (refused == channels)
                return SE::SE_Fail;
        openedChannels = channels;
        memory = ring;
        bytes = size;
        return SE::SE_Success;
    }
    SE::SERESULT Play() override
    {
        playing = true;
        return SE::SE_Success;
    }
    void Close() override { memory = nullptr; }
    // A test that sets the cursors itself moves the device on by less than a lap.
    bool GetCurrentPosition(SE::SeUInt32& p, SE::SeUInt32& w, SE::SeUInt64& count) override
    {
        if (bytes != 0)
            played += (play + bytes - reportedPlay) % bytes;
        reportedPlay = play;
        p = play;
        w = write;
        count = played;
        return present;
    }
    void Lock() override
    {
        EXPECT_FALSE(held);
        held = true;
        ++holds;
    }
    void Unlock() override
    {
        EXPECT_TRUE(held);
        held = false;
    }
    SE::SeUInt64 played = 0;
    SE::SeUInt32 reportedPlay = 0;
    bool held = false;
    int holds = 0;
};
