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

namespace {
struct Planes {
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
    for (auto kernel : {MixChannelRampScalar, MixChannelRampSse2}) {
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
    for (SeUInt32 frames : {1024u, 1023u, 13u, 4u, 3u}) {
        std::vector<float> source(frames), a(frames), b(frames);
        for (SeUInt32 i = 0; i < frames; ++i) {
            source[i] = value(random);
            a[i] = b[i] = value(random);
        }
        const float start = value(random), step = value(random) / 1024;
        MixChannelRampScalar(source.data(), a.data(), start, step, frames);
        MixChannelRampSse2(source.data(), b.data(), start, step, frames);
        EXPECT_EQ(a, b) << frames;
    }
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
    struct Case { SeUInt32 rule; float side; };
    for (const Case& c : {Case{SE_PANNING_SPEAKERS, std::sqrt(0.5f)}, Case{SE_PANNING_HEADPHONES, 0.0f}}) {
        Planes bus(3, 1024);
        MixVoiceIntoBus(voice.buffer, identity, identity, bus.buffer, c.rule);
        EXPECT_FLOAT_EQ(bus.buffer.Plane(0)[700], c.side) << c.rule;
        EXPECT_FLOAT_EQ(bus.buffer.Plane(1)[700], c.side) << c.rule;
    }
    // The back channels fold onto their own side only; the low-frequency channel is dropped.
    Planes backs(63, 1024);
    for (int i = 0; i < 1024; ++i) {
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
    for (int i = 0; i < 1024; ++i) {
        voice.buffer.Plane(0)[i] = 0.25f;
        voice.buffer.Plane(1)[i] = 0.5f;
    }
    // Left only to front left, right only to front right (panning disabled).
    const SeSpeakerVector volumes[2] = {Vector({1, 0, 0, 0, 0, 0}), Vector({0, 1, 0, 0, 0, 0})};
    for (SeUInt32 mask : {3u, 51u, 63u}) {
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
    // Layouts other than stereo and 5.1 are not mixed.
    Planes quad(51, 1024, 1.0f), untouched(63, 1024);
    MixBusIntoParent(quad.buffer, unity, unity, untouched.buffer);
    EXPECT_EQ(untouched.buffer.Plane(0)[0], 0.0f);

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
