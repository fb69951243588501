// Mixing kernels: ramp arithmetic (SSE2 equal to scalar), voice layouts into buses with the
// stereo fold of both panning rules, buses into parents and the master's interleaving.
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace SE;

namespace
{
struct Planes
{
    std::vector<float> samples;
    SeSampleBuffer buffer;
    Planes(SeUInt32 mask, SeUInt16 frames, float fill = 0.0f) : samples(SeChannelCount(mask) * frames, fill)
    {
        buffer.data = samples.data();
        buffer.channelMask = mask;
        buffer.maxFrames = buffer.validFrames = frames;
    }
};

SeSpeakerVector Vector(std::initializer_list<float> volumes)
{
    SeSpeakerVector v;
    int i = 0;
    for (float x : volumes)
        v.volumes[i++] = x;
    return v;
}
} // namespace

TEST(MixKernels, RampEndsOneStepShortOfItsTargetAndSse2EqualsScalar)
{
    for (auto kernel : {MixChannelRampScalar, MixChannelRampSse2})
    {
        std::vector<float> source(1024, 1.0f), destination(1024, 0.0f);
        kernel(source.data(), destination.data(), 0.0f, 1.0f / 1024, 1024);
        EXPECT_EQ(destination[0], 0.0f);
        EXPECT_EQ(destination[512], 0.5f);
        EXPECT_EQ(destination[1023], 1023.0f / 1024.0f);
        // Silent channels are skipped: not even a NaN source reaches the destination.
        std::vector<float> nan(1024, std::numeric_limits<float>::quiet_NaN());
        kernel(nan.data(), destination.data(), 0.0f, 0.0f, 1024);
        EXPECT_EQ(destination[1023], 1023.0f / 1024.0f);
    }
    std::mt19937 random(2);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (SeUInt32 frames : {1024u, 1023u, 13u, 4u, 3u})
    {
        std::vector<float> source(frames), a(frames), b(frames);
        for (SeUInt32 i = 0; i < frames; ++i)
        {
            source[i] = value(random);
            a[i] = b[i] = value(random);
        }
        const float start = value(random), step = value(random) / 1024;
        MixChannelRampScalar(source.data(), a.data(), start, step, frames);
        MixChannelRampSse2(source.data(), b.data(), start, step, frames);
        EXPECT_EQ(a, b) << frames;
    }
}

// The pair kernels and the steady-gain loops give each plane the bits of the scalar ramp kernel.
TEST(MixKernels, PairAndSteadyRampsEqualTheScalarRampOnEachPlane)
{
    struct Case
    {
        const char* name;
        float firstStart, firstStep, secondStart, secondStep;
    };
    const Case cases[] = {
        {"both ramp", 0.25f, 0.5f / 1024, 0.75f, -0.25f / 1024},
        {"both steady", 0.7f, 0.0f, 0.3f, 0.0f},
        {"first steady", 0.7f, 0.0f, 0.1f, 0.8f / 1024},
        {"second steady", 0.9f, -0.9f / 1024, 0.4f, 0.0f},
        {"first silent", 0.0f, 0.0f, 0.6f, 0.0f},
        {"second silent ramp", 1.0f, -1.0f / 1024, 0.0f, 0.0f},
        {"fading in from zero", 0.0f, 1.0f / 1024, 0.0f, 0.5f / 1024},
        {"negative zero start", -0.0f, 0.0f, 0.5f, 0.0f},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (const Case& c : cases)
    {
        for (SeUInt32 frames : {1024u, 1023u, 17u, 12u, 8u, 4u, 3u, 0u})
        {
            std::vector<float> source(frames), first(frames), second(frames);
            for (SeUInt32 i = 0; i < frames; ++i)
            {
                source[i] = value(random);
                first[i] = value(random);
                second[i] = value(random);
            }
            std::vector<float> expectedFirst = first, expectedSecond = second;
            MixChannelRampScalar(source.data(), expectedFirst.data(), c.firstStart, c.firstStep, frames);
            MixChannelRampScalar(source.data(), expectedSecond.data(), c.secondStart, c.secondStep, frames);
            for (auto pair : {MixChannelRampPairScalar, MixChannelRampPairSse2})
            {
                std::vector<float> a = first, b = second;
                pair(source.data(), a.data(), b.data(), c.firstStart, c.firstStep, c.secondStart, c.secondStep, frames);
                EXPECT_EQ(a, expectedFirst) << c.name << ", " << frames << " frames";
                EXPECT_EQ(b, expectedSecond) << c.name << ", " << frames << " frames";
            }
            std::vector<float> single = first;
            MixChannelRampSse2(source.data(), single.data(), c.firstStart, c.firstStep, frames);
            EXPECT_EQ(single, expectedFirst) << c.name << ", " << frames << " frames, single";
        }
    }
    // A silent plane stays untouched beside a sounding one, even by a NaN source.
    std::vector<float> nan(64, std::numeric_limits<float>::quiet_NaN()), silent(64, -0.0f), sounding(64, 0.0f);
    MixChannelRampPairSse2(nan.data(), sounding.data(), silent.data(), 0.5f, 0.0f, 0.0f, 0.0f, 64);
    EXPECT_TRUE(std::isnan(sounding[63]));
    for (float x : silent)
        EXPECT_TRUE(x == 0.0f && std::signbit(x));
}

TEST(MixKernels, FiveOneVoiceOnAStereoBusFoldsByThePanningRule)
{
    // A voice whose centre plane alone sounds, every channel sent to its own speaker.
    Planes voice(63, 1024);
    for (int i = 0; i < 1024; ++i)
        voice.buffer.Plane(2)[i] = 1.0f;
    SeSpeakerVector identity[6];
    for (int j = 0; j < 6; ++j)
        identity[j].volumes[j] = 1.0f;
    struct Case
    {
        SeUInt32 rule;
        float side;
    };
    for (const Case& c : {Case{SE_PANNING_SPEAKERS, std::sqrt(0.5f)}, Case{SE_PANNING_HEADPHONES, 0.0f}})
    {
        Planes bus(3, 1024);
        MixVoiceIntoBus(voice.buffer, identity, identity, bus.buffer, c.rule);
        EXPECT_FLOAT_EQ(bus.buffer.Plane(0)[700], c.side) << c.rule;
        EXPECT_FLOAT_EQ(bus.buffer.Plane(1)[700], c.side) << c.rule;
    }
    // The back channels fold onto their own side only; the low-frequency channel is dropped.
    Planes backs(63, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        backs.buffer.Plane(3)[i] = 1.0f;
        backs.buffer.Plane(5)[i] = 1.0f;
    }
    Planes bus(3, 1024);
    MixVoiceIntoBus(backs.buffer, identity, identity, bus.buffer, SE_PANNING_SPEAKERS);
    EXPECT_FLOAT_EQ(bus.buffer.Plane(0)[10], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(bus.buffer.Plane(1)[10], 0.0f);
}

TEST(MixKernels, StereoVoiceOnEveryBusLayout)
{
    Planes voice(3, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        voice.buffer.Plane(0)[i] = 0.25f;
        voice.buffer.Plane(1)[i] = 0.5f;
    }
    // Left only to front left, right only to front right (panning disabled).
    const SeSpeakerVector volumes[2] = {Vector({1, 0, 0, 0, 0, 0}), Vector({0, 1, 0, 0, 0, 0})};
    for (SeUInt32 mask : {3u, 51u, 63u})
    {
        Planes bus(mask, 1024);
        MixVoiceIntoBus(voice.buffer, volumes, volumes, bus.buffer, SE_PANNING_SPEAKERS);
        EXPECT_FLOAT_EQ(bus.buffer.Plane(0)[100], 0.25f) << mask;
        EXPECT_FLOAT_EQ(bus.buffer.Plane(1)[100], 0.5f) << mask;
        for (SeUInt32 k = 2; k < bus.buffer.NumChannels(); ++k)
            EXPECT_EQ(bus.buffer.Plane(k)[100], 0.0f) << mask << " plane " << k;
    }
    // On a four-plane bus the backs take the back entries.
    const SeSpeakerVector toBacks[2] = {Vector({0, 0, 1, 1, 0, 1}), Vector({0, 0, 1, 0, 1, 1})};
    Planes quad(51, 1024);
    MixVoiceIntoBus(voice.buffer, toBacks, toBacks, quad.buffer, SE_PANNING_SPEAKERS);
    EXPECT_FLOAT_EQ(quad.buffer.Plane(2)[0], 0.25f);
    EXPECT_FLOAT_EQ(quad.buffer.Plane(3)[0], 0.5f);
    EXPECT_EQ(quad.buffer.Plane(0)[0], 0.0f);
}

TEST(MixKernels, VoicesReachBusesOfAnyLayoutBySpeaker)
{
    // A 5.1 voice, every channel at 1.0 on its own speaker, channel j holding j + 1 (planes FL, FR,
    // C, BL, BR, LFE).
    Planes voice(63, 1024);
    for (SeUInt32 k = 0; k < 6; ++k)
        for (int i = 0; i < 1024; ++i)
            voice.buffer.Plane(k)[i] = static_cast<float>(k + 1);
    SeSpeakerVector identity[6];
    for (int j = 0; j < 6; ++j)
        identity[j].volumes[j] = 1.0f;
    const float h = std::sqrt(0.5f);
    struct Case
    {
        SeUInt32 bus;
        SeUInt32 rule;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // Left, right and centre: the backs fold onto their fronts.
        {0x07, SE_PANNING_SPEAKERS, {1 + 4 * h, 2 + 5 * h, 3}},
        // Front left alone: the centre and the back left join it; the right side is not there.
        {0x01, SE_PANNING_SPEAKERS, {1 + 3 * h + 4 * h}},
        {0x01, SE_PANNING_HEADPHONES, {1}},
        // Centre alone.
        {0x04, SE_PANNING_SPEAKERS, {3}},
        // Five channels without the low frequency, and the backs alone.
        {0x37, SE_PANNING_SPEAKERS, {1, 2, 3, 4, 5}},
        {0x30, SE_PANNING_SPEAKERS, {4, 5}},
    };
    for (const Case& c : cases)
    {
        Planes bus(c.bus, 1024);
        MixVoiceIntoBus(voice.buffer, identity, identity, bus.buffer, c.rule);
        ASSERT_EQ(bus.buffer.NumChannels(), c.expected.size());
        for (SeUInt32 k = 0; k < c.expected.size(); ++k)
            EXPECT_FLOAT_EQ(bus.buffer.Plane(k)[300], c.expected[k])
                << std::hex << c.bus << " rule " << c.rule << " plane " << k;
    }
}

TEST(MixKernels, BusesIntoParentsAndTheMasterInterleaving)
{
    const SeSpeakerVector unity = Vector({1, 1, 1, 1, 1, 1});
    Planes child(63, 1024), parent(63, 1024, 1.0f);
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 1024; ++i)
            child.buffer.Plane(k)[i] = static_cast<float>(k + 1);
    MixBusIntoParent(child.buffer, unity, unity, parent.buffer);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(parent.buffer.Plane(k)[9], k + 2.0f);
    // Any child layout reaches its parent by speaker; speakers the parent lacks fold at half power.
    const float h = std::sqrt(0.5f);
    struct Case
    {
        SeUInt32 child, parent;
        std::vector<float> expected; // parent planes, each child plane k holding k + 1
    };
    const Case cases[] = {
        {0x33, 0x3F, {1, 2, 0, 3, 4, 0}},
        {0x07, 0x3F, {1, 2, 3, 0, 0, 0}},
        {0x3F, 0x03, {1 + 3 * h + 4 * h, 2 + 3 * h + 5 * h}},
        {0x33, 0x07, {1 + 3 * h, 2 + 4 * h, 0}},
        {0x03, 0x04, {1 * h + 2 * h}},
        {0x08, 0x03, {0, 0}},
    };
    for (const Case& c : cases)
    {
        Planes from(c.child, 1024), to(c.parent, 1024);
        for (SeUInt32 k = 0; k < from.buffer.NumChannels(); ++k)
            for (int i = 0; i < 1024; ++i)
                from.buffer.Plane(k)[i] = static_cast<float>(k + 1);
        MixBusIntoParent(from.buffer, unity, unity, to.buffer);
        for (SeUInt32 k = 0; k < to.buffer.NumChannels(); ++k)
            EXPECT_FLOAT_EQ(to.buffer.Plane(k)[500], c.expected[k])
                << std::hex << c.child << " into " << c.parent << " plane " << k;
    }

    // Master 5.1: planes FL, FR, C, BL, BR, LFE become frames FL, FR, C, LFE, BL, BR.
    std::vector<float> interleaved(6 * 1024, -1.0f);
    SeSampleBuffer finalMix;
    finalMix.data = interleaved.data();
    finalMix.channelMask = 63;
    finalMix.maxFrames = 1024;
    MixMasterIntoFinal(child.buffer, unity, unity, finalMix);
    EXPECT_EQ(finalMix.validFrames, 1024);
    const float expected[6] = {1, 2, 3, 6, 4, 5};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(interleaved[6 * 77 + s], expected[s]) << s;

    // Master stereo with a ramp from 0 to 1 on the left.
    Planes stereo(3, 1024, 1.0f);
    std::vector<float> two(2 * 1024);
    finalMix.data = two.data();
    finalMix.channelMask = 3;
    MixMasterIntoFinal(stereo.buffer, Vector({0, 1}), Vector({1, 1}), finalMix);
    EXPECT_EQ(two[0], 0.0f);
    EXPECT_EQ(two[2 * 1023], 1023.0f / 1024.0f);
    EXPECT_EQ(two[2 * 1023 + 1], 1.0f);
}
