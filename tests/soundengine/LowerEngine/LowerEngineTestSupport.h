#pragma once
// Fixtures for the lower engine: a memory manager with the lower-engine pool alone, and the whole
// lower engine started with the stream manager it needs; a fake device ring for the output.
#include "LowerEngine/LEngine.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Platform/ISeAudioRing.h"
#include "Streaming/CSeStreamMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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
// whether the device is still there; or that plays on by itself, as far as the test says.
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

    // As the device plays: the next bytes of the ring are heard and turn to silence, and the
    // cursors move on, the write cursor one period ahead of the play cursor.
    void PlayOn(SE::SeUInt32 count)
    {
        for (SE::SeUInt32 i = 0; i < count; i += 2)
        {
            SE::SeInt16 sample = 0;
            std::memcpy(&sample, memory + play, 2);
            heard.push_back(sample);
            std::memset(memory + play, 0, 2);
            play = (play + 2) % bytes;
        }
        played += count;
        reportedPlay = play;
        write = (play + period) % bytes;
        next.clear();
        for (SE::SeUInt32 i = 0; i < period; ++i)
            next.push_back(memory[(play + i) % bytes]);
    }
    // Is what the device takes next still as it was when it last played? A write there lands in
    // a block the device may be copying out or clearing.
    bool NextPeriodUntouched() const
    {
        for (size_t i = 0; i < next.size(); ++i)
            if (memory[(play + i) % bytes] != next[i])
                return false;
        return true;
    }
    SE::SeUInt32 period = 2048;
    std::vector<SE::SeInt16> heard; // interleaved, as the device played it
    std::vector<SE::SeUInt8> next;
};

// What a device played, read back as numbered blocks: block k (from 0) holds the value
// BlockValue(k) in every sample and is followed by silenceFrames[k] frames of written silence.
// Every block must be heard once, whole and in order; any further silence between two blocks is
// a gap, which an underrun must account for.
struct HeardBlocks
{
    static SE::SeInt16 BlockValue(size_t k) { return static_cast<SE::SeInt16>(16 * (k + 1)); }

    std::string problem; // empty when every block was heard whole and in order
    size_t gaps = 0;

    HeardBlocks(const std::vector<SE::SeInt16>& interleaved, SE::SeUInt32 channels,
        const std::vector<SE::SeUInt32>& silenceFrames)
    {
        std::vector<SE::SeInt16> left;
        for (size_t i = 0; i < interleaved.size(); i += channels)
            left.push_back(interleaved[i]);
        size_t at = 0;
        while (at < left.size() && left[at] == 0)
            ++at;
        for (size_t k = 0; k < silenceFrames.size(); ++k)
        {
            size_t run = 0;
            while (at < left.size() && left[at] == BlockValue(k))
                ++run, ++at;
            if (run != 1024)
            {
                problem = "block " + std::to_string(k) + " heard for " + std::to_string(run) + " frames, then "
                    + (at < left.size() ? std::to_string(left[at]) : std::string("the end"));
                break;
            }
            size_t silence = 0;
            while (at < left.size() && left[at] == 0)
                ++silence, ++at;
            if (k + 1 < silenceFrames.size() && silence > silenceFrames[k])
                ++gaps;
        }
        if (problem.empty() && at != left.size())
            problem = "a sample of " + std::to_string(left[at]) + " after the last block";
    }
};
