// The pitch resampler: bypass exactness, steps for rates and pitches, ramps, clamping, the
// interpolation's arithmetic, continuity across buffers and the pipeline's plane order.
#include "AudioAnalysis.h"
#include "LowerEngine/Resampler/SePitchResampler.h"
#include "LowerEngine/Resampler/SeResamplerKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace SE;

namespace
{
SeAudioFormat Int16Format(SeUInt32 rate, SeUInt32 mask)
{
    SeAudioFormat format;
    const SeUInt32 channels = SeChannelCount(mask);
    format.Set(rate, mask, 16, 2 * channels, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    return format;
}

SeAudioFormat FloatFormat(SeUInt32 rate, SeUInt32 mask)
{
    SeAudioFormat format;
    format.Set(rate, mask, 32, 4 * SeChannelCount(mask), SE_SAMPLE_TYPE_FLOAT, SE_NONINTERLEAVED);
    return format;
}

// Holds the input or output memory of one call.
struct Buffer
{
    std::vector<float> floats;
    std::vector<int16_t> ints;
    SeSampleBuffer buffer;

    static Buffer Output(SeUInt32 mask, SeUInt16 frames)
    {
        Buffer b;
        b.floats.assign(SeChannelCount(mask) * frames, -99.0f);
        b.buffer.data = b.floats.data();
        b.buffer.channelMask = mask;
        b.buffer.maxFrames = frames;
        return b;
    }
    static Buffer Int16Input(const std::vector<int16_t>& interleaved, SeUInt32 mask)
    {
        Buffer b;
        b.ints = interleaved;
        b.buffer.data = b.ints.data();
        b.buffer.channelMask = mask;
        b.buffer.maxFrames = b.buffer.validFrames = static_cast<SeUInt16>(interleaved.size() / SeChannelCount(mask));
        return b;
    }
    static Buffer FloatInput(const std::vector<std::vector<float>>& planes, SeUInt32 mask)
    {
        Buffer b;
        const size_t frames = planes[0].size();
        for (const auto& plane : planes)
            b.floats.insert(b.floats.end(), plane.begin(), plane.end());
        b.buffer.data = b.floats.data();
        b.buffer.channelMask = mask;
        b.buffer.maxFrames = b.buffer.validFrames = static_cast<SeUInt16>(frames);
        return b;
    }
};

std::vector<int16_t> Noise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<int16_t> samples(count);
    for (int16_t& x : samples)
        x = static_cast<int16_t>(value(random));
    samples[0] = -32768;
    samples[1] = 32767;
    return samples;
}

// Resamples a whole mono signal through input buffers of the given sizes, 1024 outputs per pass.
std::vector<float> Resample(SePitchResampler& r, const std::vector<int16_t>& signal,
    const std::vector<size_t>& chunkSizes, size_t outputs, float cents)
{
    std::vector<float> result;
    size_t at = 0, chunk = 0;
    Buffer input;
    while (result.size() < outputs)
    {
        Buffer out = Buffer::Output(4, 1024);
        r.framesWanted = 1024;
        r.outputOffset = 0;
        r.SetPitch(cents);
        SERESULT status = SE_DataNeeded;
        while (status != SE_DataReady)
        {
            if (input.buffer.validFrames == 0)
            {
                if (at >= signal.size())
                    return result;
                const size_t size = std::min(chunkSizes[chunk++ % chunkSizes.size()], signal.size() - at);
                input = Buffer::Int16Input(std::vector<int16_t>(signal.begin() + static_cast<long>(at),
                                               signal.begin() + static_cast<long>(at + size)),
                    4);
                at += size;
            }
            status = r.Execute(input.buffer, out.buffer);
        }
        result.insert(result.end(), out.floats.begin(), out.floats.end());
    }
    result.resize(outputs);
    return result;
}
} // namespace

TEST(PitchResampler, BypassIsInputTimesTwoToTheMinusFifteenInEveryKernel)
{
    for (bool sse2 : {false, true})
    {
        InstallResamplerKernels(sse2);
        for (SeUInt32 mask : {4u, 3u, 63u})
        {
            const SeUInt32 channels = SeChannelCount(mask);
            const std::vector<int16_t> samples = Noise(1000 * channels, mask);
            SePitchResampler r;
            ASSERT_EQ(r.Init(Int16Format(48000, mask), 48000), SE_Success);
            EXPECT_EQ(r.SetPitch(0.0f), SE_RESAMPLER_UNITY_STEP);
            EXPECT_EQ(r.state, SeResampler_Bypass);
            Buffer in = Buffer::Int16Input(samples, mask);
            Buffer out = Buffer::Output(mask, 1024);
            r.framesWanted = 1000;
            ASSERT_EQ(r.Execute(in.buffer, out.buffer), SE_DataReady);
            EXPECT_EQ(in.buffer.validFrames, 0);
            for (SeUInt32 i = 0; i < 1000; ++i)
            {
                for (SeUInt32 c = 0; c < channels; ++c)
                {
                    // Mono and 3 to 6 channels stay interleaved; stereo is written to its two planes.
                    const float got = channels == 2 ? out.buffer.Plane(c)[i] : out.floats[i * channels + c];
                    ASSERT_EQ(got, samples[i * channels + c] * 0x1p-15f) << mask << " " << i << " " << c;
                }
            }
            EXPECT_EQ(r.NeedsDeinterleave(), channels >= 3);
        }
    }
    InstallResamplerKernels(true);
}

TEST(PitchResampler, FiveOneDeinterleavesWithTheLowFrequencyChannelLast)
{
    // Interleaved in mask order FL, FR, C, LFE, BL, BR; planes FL, FR, C, BL, BR, LFE.
    std::vector<int16_t> frame{100, 200, 300, 400, 500, 600};
    std::vector<int16_t> samples;
    for (int i = 0; i < 8; ++i)
        samples.insert(samples.end(), frame.begin(), frame.end());
    const int expectedPlanes[6] = {100, 200, 300, 500, 600, 400};

    // Bypass, then the deinterleaving step.
    SePitchResampler r;
    ASSERT_EQ(r.Init(Int16Format(48000, 63), 48000), SE_Success);
    r.SetPitch(0.0f);
    r.framesWanted = 8;
    Buffer in = Buffer::Int16Input(samples, 63);
    Buffer interleaved = Buffer::Output(63, 8);
    ASSERT_EQ(r.Execute(in.buffer, interleaved.buffer), SE_DataReady);
    Buffer planes = Buffer::Output(63, 8);
    DeinterleaveToPlanes(interleaved.floats.data(), 8, 63, planes.buffer);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(planes.buffer.Plane(p)[5], expectedPlanes[p] * 0x1p-15f) << p;

    // An interpolating kernel deinterleaves as it goes.
    SePitchResampler fixed;
    ASSERT_EQ(fixed.Init(Int16Format(44100, 63), 48000), SE_Success);
    fixed.SetPitch(0.0f);
    fixed.framesWanted = 4;
    Buffer in2 = Buffer::Int16Input(samples, 63);
    Buffer out = Buffer::Output(63, 4);
    ASSERT_EQ(fixed.Execute(in2.buffer, out.buffer), SE_DataReady);
    for (int p = 0; p < 6; ++p)
        EXPECT_FLOAT_EQ(out.buffer.Plane(p)[3], expectedPlanes[p] * 0x1p-15f) << p;
}

TEST(PitchResampler, StepsForRatesAndPitches)
{
    struct Case
    {
        SeUInt32 sourceRate, voiceRate;
        float cents;
        SeUInt32 step;
        SeUInt8 state;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {48000, 48000, 0, 0x10000, SeResampler_Bypass},
        {44100, 48000, 0, 60211, SeResampler_Fixed},
        {48000, 48000, 1200, 0x20000, SeResampler_Fixed},
        {48000, 48000, 3000, 0x40000, SeResampler_Fixed}, // clamped to +2400
        {48000, 48000, -5000, 0x4000, SeResampler_Fixed}, // clamped to -2400
        {48000, 48000, nan, 0x4000, SeResampler_Fixed}, // not a number: -2400
        {48000, 24000, 0, 0x20000, SeResampler_Fixed},
    };
    for (const Case& c : cases)
    {
        SePitchResampler r;
        ASSERT_EQ(r.Init(Int16Format(c.sourceRate, 3), c.voiceRate), SE_Success);
        EXPECT_EQ(r.SetPitch(c.cents), c.step) << c.sourceRate << " " << c.cents;
        EXPECT_EQ(r.state, c.state) << c.sourceRate << " " << c.cents;
    }
    for (SeUInt32 bad : {0u, 384001u})
    {
        SePitchResampler r;
        EXPECT_EQ(r.Init(Int16Format(bad, 3), 48000), SE_InvalidParameter) << bad;
        EXPECT_EQ(r.Init(Int16Format(48000, 3), bad), SE_InvalidParameter) << bad;
    }
    SePitchResampler r;
    ASSERT_EQ(r.Init(Int16Format(48000, 3), 48000), SE_Success);
    r.SetPitch(0.0f);
    EXPECT_FLOAT_EQ(r.GetPitchRatio(), 1.0f);
}

TEST(PitchResampler, OctaveUpDoublesATonesFrequency)
{
    const std::vector<float> tone = TestSupport::Sine(1000, 48000, 48000, 0.5f);
    std::vector<int16_t> signal(tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        signal[i] = static_cast<int16_t>(tone[i] * 32767);
    SePitchResampler r;
    ASSERT_EQ(r.Init(Int16Format(48000, 4), 48000), SE_Success);
    r.SetPitchImmediate(1200.0f);
    const std::vector<float> out = Resample(r, signal, {1024}, 16384, 1200.0f);
    ASSERT_EQ(out.size(), 16384u);
    EXPECT_NEAR(TestSupport::PeakFrequency(out, 48000), 2000.0, 1.0);
}

TEST(PitchResampler, PitchChangeRampsOverOneFrameAtEachRate)
{
    struct Case
    {
        SeUInt32 voiceRate;
        SeUInt32 rampOutputs;
    };
    for (const Case& c : {Case{48000, 1024}, Case{24000, 512}})
    {
        SePitchResampler r;
        ASSERT_EQ(r.Init(Int16Format(c.voiceRate, 4), c.voiceRate), SE_Success);
        r.SetPitch(0.0f);
        r.SetPitch(1200.0f);
        ASSERT_EQ(r.state, SeResampler_Ramp);
        EXPECT_EQ(r.currentStep, 0x10000u);
        EXPECT_EQ(r.targetStep, 0x20000u);
        std::vector<int16_t> signal(4096, 1000);
        Buffer in = Buffer::Int16Input(signal, 4);
        Buffer out = Buffer::Output(4, 2048);
        r.framesWanted = static_cast<SeUInt16>(c.rampOutputs - 1);
        r.Execute(in.buffer, out.buffer);
        EXPECT_EQ(r.state, SeResampler_Ramp) << c.voiceRate;
        r.framesWanted = static_cast<SeUInt16>(c.rampOutputs);
        r.Execute(in.buffer, out.buffer);
        EXPECT_EQ(r.state, SeResampler_Fixed) << c.voiceRate;
        EXPECT_EQ(r.currentStep, 0x20000u);
        // The steps grew linearly: sum over k of 1 + k / outputs input frames.
        const double consumed = 4096 - in.buffer.validFrames + (static_cast<double>(r.position) - 0x10000) / 65536.0;
        EXPECT_NEAR(consumed, c.rampOutputs * 1.5 - 0.5, 1.0) << c.voiceRate;
    }
}

TEST(PitchResampler, ChangeDuringARampStartsFromTheStepReached)
{
    SePitchResampler r;
    ASSERT_EQ(r.Init(Int16Format(48000, 4), 48000), SE_Success);
    r.SetPitch(0.0f);
    r.SetPitch(1200.0f);
    std::vector<int16_t> signal(2048, 0);
    Buffer in = Buffer::Int16Input(signal, 4);
    Buffer out = Buffer::Output(4, 1024);
    r.framesWanted = 512;
    r.Execute(in.buffer, out.buffer);
    EXPECT_EQ(r.rampPosition, 512u);
    r.SetPitch(0.0f);
    EXPECT_EQ(r.currentStep, 0x10000u + 0x10000u / 2);
    EXPECT_EQ(r.targetStep, 0x10000u);
    EXPECT_EQ(r.rampPosition, 0u);
    // A falling ramp (negative delta, signed arithmetic): steps 1.5 down to 1.0 over 1024
    // outputs take 1280.25 input frames.
    r.framesWanted = 1024;
    r.outputOffset = 0;
    const double before = in.buffer.validFrames - static_cast<double>(r.position) / 65536.0;
    r.Execute(in.buffer, out.buffer);
    EXPECT_EQ(r.state, SeResampler_Fixed);
    EXPECT_NEAR(before - (in.buffer.validFrames - static_cast<double>(r.position) / 65536.0), 1280.25, 1e-6);
}

TEST(PitchResampler, InterpolationArithmeticAtTheSampleExtremes)
{
    // Step 0.5: every other output lies halfway between two inputs.
    const std::vector<int16_t> signal{-32768, 32767, -32768, 32767, 0, 12345};
    SePitchResampler r;
    ASSERT_EQ(r.Init(Int16Format(24000, 4), 48000), SE_Success);
    r.SetPitch(0.0f);
    ASSERT_EQ(r.currentStep, 0x8000u);
    Buffer in = Buffer::Int16Input(signal, 4);
    Buffer out = Buffer::Output(4, 16);
    r.framesWanted = 10;
    r.Execute(in.buffer, out.buffer);
    // Output k sits at input k / 2 (the first at the first input, the left neighbour being 0).
    for (int k = 0; k < 10; ++k)
    {
        const int i = k / 2;
        const double expected = k % 2 == 0 ? signal[i] / 32768.0 : (signal[i] + signal[i + 1]) / 65536.0;
        EXPECT_DOUBLE_EQ(out.floats[k], static_cast<float>(expected)) << k;
    }
}

TEST(PitchResampler, BufferBoundariesChangeNothing)
{
    const std::vector<int16_t> signal = Noise(20000, 5);
    for (SeUInt32 rate : {44100u, 32000u, 96000u})
    {
        SePitchResampler whole, pieces;
        ASSERT_EQ(whole.Init(Int16Format(rate, 4), 48000), SE_Success);
        ASSERT_EQ(pieces.Init(Int16Format(rate, 4), 48000), SE_Success);
        const std::vector<float> a = Resample(whole, signal, {20000}, 8000, 37.0f);
        const std::vector<float> b = Resample(pieces, signal, {1, 333, 7, 1024, 50}, 8000, 37.0f);
        ASSERT_EQ(a.size(), 8000u);
        EXPECT_EQ(a, b) << rate;
    }
}

TEST(PitchResampler, FloatSourcesCopyPlanesOrInterpolate)
{
    std::vector<float> left(64), right(64);
    for (int i = 0; i < 64; ++i)
    {
        left[i] = static_cast<float>(i);
        right[i] = -static_cast<float>(i);
    }
    SePitchResampler bypass;
    ASSERT_EQ(bypass.Init(FloatFormat(48000, 3), 48000), SE_Success);
    bypass.SetPitch(0.0f);
    Buffer in = Buffer::FloatInput({left, right}, 3);
    Buffer out = Buffer::Output(3, 64);
    bypass.framesWanted = 64;
    ASSERT_EQ(bypass.Execute(in.buffer, out.buffer), SE_DataReady);
    EXPECT_EQ(out.buffer.Plane(0)[63], 63.0f);
    EXPECT_EQ(out.buffer.Plane(1)[10], -10.0f);

    SePitchResampler half;
    ASSERT_EQ(half.Init(FloatFormat(24000, 3), 48000), SE_Success);
    half.SetPitch(0.0f);
    Buffer in2 = Buffer::FloatInput({left, right}, 3);
    Buffer out2 = Buffer::Output(3, 64);
    half.framesWanted = 64;
    ASSERT_EQ(half.Execute(in2.buffer, out2.buffer), SE_DataReady);
    EXPECT_FLOAT_EQ(out2.buffer.Plane(0)[7], 3.5f);
    EXPECT_FLOAT_EQ(out2.buffer.Plane(1)[8], -4.0f);
}

TEST(PitchResampler, UnsupportedFormatsAndEmptyInput)
{
    SePitchResampler r;
    SeAudioFormat eightBit;
    eightBit.Set(48000, 3, 8, 2, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    ASSERT_EQ(r.Init(eightBit, 48000), SE_Success);
    EXPECT_EQ(r.kernelIndex, SE_RESAMPLER_NO_KERNEL);
    std::vector<int16_t> samples(8, 0);
    Buffer in = Buffer::Int16Input(samples, 3);
    Buffer out = Buffer::Output(3, 4);
    r.framesWanted = 4;
    EXPECT_EQ(r.Execute(in.buffer, out.buffer), SE_Fail);
    in.buffer.validFrames = 0;
    EXPECT_EQ(r.Execute(in.buffer, out.buffer), SE_NoMoreData);
}
