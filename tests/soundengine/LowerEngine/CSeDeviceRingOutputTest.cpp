// The device output's format choice, free space, underruns and write offset, on a scripted ring.
#include "LowerEngineTestSupport.h"

#include "LowerEngine/Output/CSeDeviceRingOutput.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cstring>
#include <sstream>
#include <string>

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

TEST_F(DeviceRingOutputTest, AStarvedOutputNeverWritesWhereTheDeviceIsAndCountsEveryGap)
{
    // The audio thread's steps against a device that plays on by itself, stereo, 16384 bytes, a
    // period of 2048: "q" asks for the free buffers, "W" writes as many numbered blocks as that
    // allowed, "w" one more block, "s" one frame of silence, "pN" lets the device play N bytes
    // (a stall of the audio thread when it comes between a query and its writes), and "!" checks
    // that an underrun was counted since the last "!".
    struct Case
    {
        const char* name;
        const char* steps;
    };
    const Case cases[] = {
        {"steady", "q W p4096 q W p4096 q W p8192 q W"},
        {"drained between two looks", "q w p4096 q W"},
        {"a full ring played for a whole lap before the next look", "q W p16384 q W p4096 q W"},
        {"a full ring played for more than a lap", "q W p18432 q W p2048 q W"},
        {"a stall of more than a lap between a query and its write", "q W p4096 q p20480 W q W"},
        {"a stall that brings the device onto the write offset", "q W p4096 q p14336 W q W"},
        {"silence written after a stall", "q W p4096 q p14336 s ! w q W"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ring = FakeRing{};
        CSeDeviceRingOutput output(&ring, false);
        ASSERT_EQ(Open(output), SE_Success);
        ASSERT_EQ(output.Init(), SE_Success);
        std::vector<float> frames(2048);
        SeSampleBuffer mix;
        mix.data = frames.data();
        mix.channelMask = 3;
        mix.maxFrames = mix.validFrames = 1024;
        std::vector<SeUInt32> silenceFrames;
        size_t underruns = 0, underrunsChecked = 0;
        SeUInt32 count = 0;
        auto noteUnderrun = [&]
        {
            if (output.HasUnderrun())
                ++underruns;
            output.ClearUnderrun();
        };
        auto writeBlock = [&]
        {
            std::fill(frames.begin(), frames.end(), HeardBlocks::BlockValue(silenceFrames.size()) / 32767.0f);
            ASSERT_EQ(output.WriteMix(mix), SE_Success);
            silenceFrames.push_back(0);
            noteUnderrun();
            EXPECT_TRUE(ring.NextPeriodUntouched()) << "block " << silenceFrames.size() - 1;
        };
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;)
        {
            if (step == "q")
            {
                ASSERT_EQ(output.FreeBufferCount(count), SE_Success);
                noteUnderrun();
            }
            else if (step == "W")
            {
                for (; count > 0; --count)
                    writeBlock();
            }
            else if (step == "w")
            {
                writeBlock();
            }
            else if (step == "s")
            {
                ASSERT_EQ(output.WriteSilence(1024), SE_Success);
                ASSERT_FALSE(silenceFrames.empty());
                silenceFrames.back() += 1024;
                noteUnderrun();
            }
            else if (step == "!")
            {
                EXPECT_GT(underruns, underrunsChecked) << "no underrun counted before step " << steps.tellg();
                underrunsChecked = underruns;
            }
            else
            {
                ring.PlayOn(static_cast<SeUInt32>(std::stoul(step.substr(1))));
            }
        }
        ring.PlayOn(2 * 16384);
        const HeardBlocks heard(ring.heard, 2, silenceFrames);
        EXPECT_EQ(heard.problem, "");
        EXPECT_LE(heard.gaps, underruns) << "a gap the output did not count as an underrun";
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
