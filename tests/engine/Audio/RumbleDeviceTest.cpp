// The rumble device against a pad made in SDL itself (a virtual controller whose motors record
// what they are asked for): the loudest sample of a pass drives the motors, silence stops them,
// and without a pad that can rumble the device does not start.
#include "../Platform/Input/GamePadTestSupport.h"
#include "Platform/Input/GamePad.h"

#include "Base/ISePlugin.h"
#include "LowerEngine/Motion/CSeRumbleDevice.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

class HeapAllocator final : public SE::ISePluginMemAlloc {
public:
    void* Malloc(size_t size) override { return std::aligned_alloc(16, (size + 15) / 16 * 16); }
    void Free(void* memory) override { std::free(memory); }
};

std::vector<std::pair<Uint16, Uint16>> g_asked;

int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high)
{
    g_asked.emplace_back(low, high);
    return 0;
}

// A block of two planes whose loudest sample is peak.
struct Block {
    explicit Block(float peak) : samples(2 * 8, 0.1f * peak)
    {
        samples[3] = -peak;
        buffer.data = samples.data();
        buffer.channelMask = 3;
        buffer.maxFrames = 8;
        buffer.validFrames = 8;
    }
    std::vector<float> samples;
    SE::SeSampleBuffer buffer;
};

class RumbleDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Orlavane::EnableGamePads();
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            GTEST_SKIP() << "no game controllers: " << SDL_GetError();
        g_asked.clear();
    }

    SE::ISeMotionDevicePlugin* Make()
    {
        SE::ISeMotionDevicePlugin* device = SE::CSeRumbleDevice::Create(&m_allocator);
        if (device->Init(&m_allocator, nullptr, 0, 0) == SE::SE_Success)
            return device;
        device->Term(&m_allocator);
        return nullptr;
    }

    HeapAllocator m_allocator;
};

}

TEST_F(RumbleDeviceTest, ThePassesLoudestSampleDrivesTheMotorsAndSilenceStopsThem)
{
    GamePadTestSupport::VirtualPad pad(&RecordRumble);
    if (!pad.Attached())
        GTEST_SKIP() << pad.Why();
    SE::ISeMotionDevicePlugin* device = Make();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsActive());

    Block loud(0.5f);
    device->MixAudioBuffer(loud.buffer);
    device->RenderData();
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_NEAR(g_asked[0].first, 32768, 2);
    EXPECT_NEAR(g_asked[0].second, 16384, 2);
    // A motion block louder than the audio of the same pass leads; the player's volume scales it.
    Block soft(0.2f);
    Block strong(0.8f);
    device->SetPlayerVolume(0.5f);
    device->MixAudioBuffer(soft.buffer);
    device->MixMotionBuffer(strong.buffer);
    device->RenderData();
    // The same strength is not sent again until its hold is about to run out.
    device->MixAudioBuffer(strong.buffer);
    device->RenderData();
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_NEAR(g_asked[1].first, 26214, 2);
    // A silent pass stops the motors once.
    device->RenderData();
    device->RenderData();
    ASSERT_EQ(g_asked.size(), 3u);
    EXPECT_EQ(g_asked[2], std::make_pair(Uint16(0), Uint16(0)));
    device->Term(&m_allocator);
}

TEST_F(RumbleDeviceTest, WithoutAPadThatRumblesTheDeviceDoesNotStart)
{
    EXPECT_EQ(Make(), nullptr);
    GamePadTestSupport::VirtualPad still;
    if (!still.Attached())
        GTEST_SKIP() << still.Why();
    EXPECT_EQ(Make(), nullptr);
    EXPECT_TRUE(g_asked.empty());
}
