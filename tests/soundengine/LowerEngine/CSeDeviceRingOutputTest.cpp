// The device output's format choice, free space, underruns and write offset, on a scripted ring.
#include "LowerEngineTestSupport.h"

#include "LowerEngine/Output/CSeDeviceRingOutput.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cstring>

using namespace SE;

namespace
{
class DeviceRingOutputTest : public LowerEnginePoolTest
{
protected:
    FakeRing ring;

    SERESULT Open(CSeDeviceRingOutput& output, SeUInt32 settingsMask = 0, SeUInt16 refill = 4)
    {
        SePlatformInitSettings settings;
        LEngine::GetDefaultPlatformSettings(settings);
        settings.channelMask = settingsMask;
        settings.refillCount = refill;
        return output.Open(settings, 48000);
    }
};
} // namespace

TEST_F(DeviceRingOutputTest, ChoosesSpeakersAndFallsBackToStereo)
{
    struct Case
    {
        SeUInt32 settingsMask, speakers;
        std::vector<SeUInt32> refused;
        SERESULT result;
        SeUInt32 mask, bytes;
    };
    const Case cases[] = {
        {0, 6, {}, SE_Success, 63, 49152},
        {0, 4, {}, SE_Success, 63, 49152},
        {0, 2, {}, SE_Success, 3, 16384},
        {0, 0, {}, SE_Success, 3, 16384}, // speakers unknown
        {63, 2, {}, SE_Success, 63, 49152}, // the settings win over the speakers
        {51, 6, {}, SE_Success, 3, 16384}, // only stereo and 5.1 exist
        {0, 6, {6}, SE_Success, 3, 16384}, // 5.1 refused: stereo, refill x 4096 bytes
        {0, 6, {6, 2}, SE_FormatNotSupported, 3, 0},
        {0, 2, {2}, SE_FormatNotSupported, 3, 0},
    };
    for (const Case& c : cases)
    {
        ring = FakeRing{};
        ring.speakers = c.speakers;
        ring.refusedChannels = c.refused;
        CSeDeviceRingOutput output(&ring, false);
        EXPECT_EQ(Open(output, c.settingsMask), c.result) << c.settingsMask << " " << c.speakers;
        EXPECT_EQ(output.ChannelMask(), c.mask);
        if (c.result == SE_Success)
        {
            EXPECT_EQ(output.BufferBytes(), c.bytes);
            EXPECT_EQ(ring.openedChannels, SeChannelCount(c.mask));
            EXPECT_EQ(output.Init(), SE_Success);
        }
        else
        {
            EXPECT_EQ(output.Init(), SE_Fail);
        }
    }
}

TEST_F(DeviceRingOutputTest, FreeSpaceUnderrunsAndResync)
{
    // Stereo, 16384 bytes. Each step sets the cursors, asks, then writes some buffers.
    struct Step
    {
        SeUInt32 play, write;
        SeUInt32 count;
        bool underrun;
        SeUInt32 offsetAfterQuery;
        SeUInt32 buffersWritten;
    };
    const Step steps[] = {
        {0, 0, 4, false, 0, 0}, // both cursors 0: all free
        {4096, 6144, 1, false, 0, 2}, // write offset now 8192
        {6144, 8192, 3, false, 8192, 0}, // from 8192 round to 6144: 14336 bytes
        {12288, 14336, 3, true, 14336, 1}, // the device passed 8192: resync to its write cursor
        {0, 2048, 3, false, 2048, 0}, // that buffer wrapped round to 2048
    };
    CSeDeviceRingOutput output(&ring, false);
    ASSERT_EQ(Open(output), SE_Success);
    ASSERT_EQ(output.Init(), SE_Success);
    SeSampleBuffer mix;
    float frames[2048] = {};
    mix.data = frames;
    mix.channelMask = 3;
    mix.maxFrames = mix.validFrames = 1024;
    int index = 0;
    for (const Step& step : steps)
    {
        ring.play = step.play;
        ring.write = step.write;
        SeUInt32 count = 99;
        ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
        EXPECT_EQ(count, step.count) << "step " << index;
        EXPECT_EQ(output.HasUnderrun(), step.underrun) << "step " << index;
        output.ClearUnderrun();
        EXPECT_EQ(output.WriteOffset(), step.offsetAfterQuery) << "step " << index;
        for (SeUInt32 i = 0; i < step.buffersWritten; ++i)
            ASSERT_EQ(output.WriteMix(mix), SE_Success);
        ++index;
    }
}

TEST_F(DeviceRingOutputTest, UnderrunRuleInAllThreeCircularOrders)
{
    struct Case
    {
        SeUInt32 oldPlay, offset, newPlay, newWrite;
        bool underrun;
    };
    const Case cases[] = {
        {4096, 8192, 12288, 14336, true}, // old play < offset < new write
        {12288, 14336, 0, 2048, true}, // new write < old play < offset
        {12288, 1024, 0, 2048, true}, // offset < new write < old play
        {4096, 12288, 6144, 8192, false}, // the offset is still ahead of the device
        {4096, 4096, 6144, 8192, false}, // equal to the old play cursor: not counted
    };
    for (const Case& c : cases)
    {
        CSeDeviceRingOutput output(&ring, false);
        ASSERT_EQ(Open(output), SE_Success);
        ASSERT_EQ(output.Init(), SE_Success);
        // Bring the output to the case's old play cursor and write offset.
        ring.play = c.oldPlay;
        ring.write = (c.oldPlay + 2048) % 16384;
        SeUInt32 count = 0;
        output.FreeBufferCount(count);
        output.ClearUnderrun();
        output.WriteSilence((c.offset + 16384 - output.WriteOffset()) % 16384 / 4);
        ASSERT_EQ(output.WriteOffset(), c.offset);
        ring.play = c.newPlay;
        ring.write = c.newWrite;
        ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
        EXPECT_EQ(output.HasUnderrun(), c.underrun) << c.oldPlay << " " << c.offset << " " << c.newWrite;
        if (c.underrun)
        {
            EXPECT_EQ(output.WriteOffset(), c.newWrite);
        }
    }
}

TEST_F(DeviceRingOutputTest, WritingTheLastBufferWrapsTheOffsetToZero)
{
    CSeDeviceRingOutput output(&ring, false);
    ASSERT_EQ(Open(output), SE_Success);
    ASSERT_EQ(output.Init(), SE_Success);
    float frames[2048];
    for (int i = 0; i < 2048; ++i)
        frames[i] = 0.5f;
    SeSampleBuffer mix;
    mix.data = frames;
    mix.channelMask = 3;
    mix.maxFrames = mix.validFrames = 1024;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(output.WriteMix(mix), SE_Success);
    ASSERT_EQ(output.WriteOffset(), 12288u);
    ASSERT_EQ(output.WriteMix(mix), SE_Success);
    EXPECT_EQ(output.WriteOffset(), 0u);
    EXPECT_EQ(ring.holds, 4); // the device was held still for each block
    EXPECT_FALSE(ring.held);
    SeInt16 sample = 0;
    std::memcpy(&sample, ring.memory + 12288, 2);
    EXPECT_EQ(sample, 16384);
    // A mix without frames writes nothing.
    mix.validFrames = 0;
    EXPECT_EQ(output.WriteMix(mix), SE_Success);
    EXPECT_EQ(output.WriteOffset(), 0u);
}

TEST_F(DeviceRingOutputTest, FiveOneMixOnAStereoDeviceFoldsTheCentre)
{
    ring.speakers = 6;
    ring.refusedChannels = {6};
    CSeDeviceRingOutput output(&ring, false);
    ASSERT_EQ(Open(output), SE_Success);
    ASSERT_EQ(output.Init(), SE_Success);
    ASSERT_EQ(output.ChannelMask(), 3u);
    std::vector<float> frames(6 * 1024, 0.0f);
    for (int i = 0; i < 1024; ++i)
        frames[6 * i + 2] = 1.0f;
    SeSampleBuffer mix;
    mix.data = frames.data();
    mix.channelMask = 63;
    mix.maxFrames = mix.validFrames = 1024;
    ASSERT_EQ(output.WriteMix(mix), SE_Success);
    SeInt16 left = 0, right = 0;
    std::memcpy(&left, ring.memory + 4092, 2);
    std::memcpy(&right, ring.memory + 4094, 2);
    EXPECT_EQ(left, 23166);
    EXPECT_EQ(right, 23166);
}

TEST_F(DeviceRingOutputTest, AGoneDeviceFailsTheQuery)
{
    CSeDeviceRingOutput output(&ring, false);
    ASSERT_EQ(Open(output), SE_Success);
    ASSERT_EQ(output.Init(), SE_Success);
    ASSERT_EQ(output.Start(), SE_Success);
    EXPECT_TRUE(ring.playing);
    ring.present = false;
    SeUInt32 count = 0;
    EXPECT_EQ(output.FreeBufferCount(count), SE_Fail);
    output.Stop();
    SeSampleBuffer mix;
    EXPECT_EQ(output.WriteMix(mix), SE_Fail);
    EXPECT_EQ(output.WriteSilence(1024), SE_Fail);
}
