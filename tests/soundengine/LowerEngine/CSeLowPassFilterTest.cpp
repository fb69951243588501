// The low-pass filter: cutoff law, its response against the analytic Butterworth and sox, the glide
// from off, bypass, reset and hostile values.
#include "LowerEngineTestSupport.h"

#include "AudioAnalysis.h"
#include "ByteWriter.h"
#include "LowerEngine/Filters/CSeLowPassFilter.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "TestSupport.h"
#include "WavWriter.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

using namespace SE;

namespace
{
class LowPassTest : public LowerEnginePoolTest
{
protected:
    void SetUp() override
    {
        LowerEnginePoolTest::SetUp();
        LEngine::SetSampleRate(48000);
    }
    // A test may change the rate: the next test in the process finds the default again.
    void TearDown() override
    {
        LEngine::SetSampleRate(48000);
        LowerEnginePoolTest::TearDown();
    }
};

// One mono block of frames over the given samples.
SeSampleBuffer Mono(std::vector<float>& samples, size_t at, SeUInt16 frames)
{
    SeSampleBuffer buffer;
    buffer.data = samples.data() + at;
    buffer.channelMask = 4;
    buffer.maxFrames = buffer.validFrames = frames;
    return buffer;
}

// Runs the whole signal through the filter in 1024-frame buffers at a steady value.
void Filter(CSeLowPassFilter& filter, std::vector<float>& samples, float value)
{
    for (size_t at = 0; at + 1024 <= samples.size(); at += 1024)
    {
        filter.SetTarget(value);
        SeSampleBuffer buffer = Mono(samples, at, 1024);
        filter.Process(buffer);
    }
}

// The magnitude in dB of the bilinear Butterworth at cutoff fc, at frequency f.
double AnalyticDb(double fc, double f, double rate)
{
    const double c = 1 / std::tan(std::numbers::pi * std::min(fc / rate, 0.45));
    const double g = 1 / (c * std::sqrt(2.0) + 1 + c * c);
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f / rate);
    const std::complex<double> h = g * (1.0 + 2.0 * z + z * z)
        / (1.0 - (-2 * (1 - c * c) * g) * z - (-(1 - c * std::sqrt(2.0) + c * c) * g) * z * z);
    return 20 * std::log10(std::abs(h));
}

// Gain in dB between a steady-state stretch of input and output.
double GainDb(const std::vector<float>& in, const std::vector<float>& out)
{
    const std::vector<float> a(in.end() - 24000, in.end());
    const std::vector<float> b(out.end() - 24000, out.end());
    return TestSupport::RmsDb(b) - TestSupport::RmsDb(a);
}

std::vector<float> Sox(const std::vector<float>& in, double cutoff, const TestSupport::TempDir& dir)
{
    Tools::WavDescription d;
    d.channels = 1;
    d.channelMask = 4;
    d.bitsPerSample = 32;
    d.data.resize(in.size() * 4);
    std::memcpy(d.data.data(), in.data(), d.data.size());
    const std::vector<uint8_t> wav = Tools::WriteWav(d);
    TestSupport::WriteWholeFile(dir / "in.wav", std::string(wav.begin(), wav.end()));
    const std::string command = "sox -q '" + (dir / "in.wav").string() + "' -t f32 '" + (dir / "out.raw").string()
        + "' lowpass " + std::to_string(cutoff) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string raw = TestSupport::ReadWholeFile(dir / "out.raw");
    std::vector<float> out(raw.size() / 4);
    std::memcpy(out.data(), raw.data(), out.size() * 4);
    return out;
}
} // namespace

TEST(LowPassCutoff, BothFormulasMeetAtThirty)
{
    EXPECT_FLOAT_EQ(LowPassCutoffHz(0, false), 20000.0f);
    EXPECT_NEAR(LowPassCutoffHz(29.9999f, false), 7000.0f, 0.1f);
    EXPECT_NEAR(LowPassCutoffHz(30, false), 7000.0f, 0.5f);
    EXPECT_NEAR(LowPassCutoffHz(100, false), 16.797443f, 1e-4f);
    EXPECT_FLOAT_EQ(LowPassCutoffHz(100, true), 1.0f);
}

TEST_F(LowPassTest, ResponseMatchesTheAnalyticButterworthAndSox)
{
    TestSupport::TempDir dir;
    for (float value : {30.0f, 50.0f, 70.0f})
    {
        const double fc = LowPassCutoffHz(value, false);
        for (double f : {100.0, 1000.0, fc, 10000.0})
        {
            const std::vector<float> in = TestSupport::Sine(f, 48000, 48 * 1024, 0.5f);
            std::vector<float> ours = in;
            CSeLowPassFilter filter;
            ASSERT_EQ(filter.Init(4, false), SE_Success);
            Filter(filter, ours, value);
            const double measured = GainDb(in, ours);
            EXPECT_NEAR(measured, AnalyticDb(fc, f, 48000), 0.01) << value << " at " << f << " Hz";
            const std::vector<float> sox = Sox(in, fc, dir);
            ASSERT_EQ(sox.size(), in.size());
            EXPECT_NEAR(measured, GainDb(in, sox), 0.01) << value << " at " << f << " Hz against sox";
        }
    }
}

// Buffers of every length, short ones included, continue one another as the difference equation
// does over the whole signal: the reference runs it sample by sample in double precision with the
// filter's own single-precision coefficients.
TEST_F(LowPassTest, BuffersOfAnyLengthFollowTheDifferenceEquation)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const SeUInt16 lengths[] = {1024, 1, 2, 3, 4, 5, 7, 1023, 8, 6, 1017};
    std::vector<float> samples(3100);
    for (float& s : samples)
        s = noise(random);
    for (float value : {20.0f, 45.0f, 70.0f})
    {
        const float ratio = std::min(LowPassCutoffHz(value, false) / 48000.0f, 0.45f);
        const float c = 1.0f / std::tan(3.1415927f * ratio);
        const float g = 1.0f / (c * 1.4142135f + 1.0f + c * c);
        const double b0 = g, b1 = 2.0f * g, a1 = -2.0f * (1.0f - c * c) * g, a2 = -(1.0f - c * 1.4142135f + c * c) * g;

        CSeLowPassFilter filter;
        ASSERT_EQ(filter.Init(4, false), SE_Success);
        std::vector<float> ours = samples;
        size_t at = 0;
        for (SeUInt16 length : lengths)
        {
            filter.SetTarget(value);
            SeSampleBuffer buffer = Mono(ours, at, length);
            filter.Process(buffer);
            at += length;
        }
        ASSERT_EQ(at, samples.size());

        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, worst = 0;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double y = b0 * (samples[i] + x2) + b1 * x1 + a1 * y1 + a2 * y2;
            x2 = x1;
            x1 = samples[i];
            y2 = y1;
            y1 = y;
            worst = std::max(worst, std::fabs(y - ours[i]));
        }
        EXPECT_LT(worst, 1e-5) << "value " << value;
    }
}

TEST_F(LowPassTest, GlideFromOffPrimesTwoSamplesThenEightStepsOf127)
{
    CSeLowPassFilter filter;
    ASSERT_EQ(filter.Init(4, false), SE_Success);
    std::vector<float> samples = TestSupport::Sine(15000, 48000, 2048, 0.5f);
    const std::vector<float> original = samples;
    // First frame at 0: bypassed, bit-identical.
    filter.SetTarget(0.0f);
    SeSampleBuffer first = Mono(samples, 0, 1024);
    filter.Process(first);
    EXPECT_TRUE(filter.IsBypassed());
    EXPECT_EQ(std::memcmp(samples.data(), original.data(), 1024 * 4), 0);

    // Then 50 in one frame: frames 0 and 1 pass, the glide reaches 50 after 8 blocks.
    filter.SetTarget(50.0f);
    SeSampleBuffer second = Mono(samples, 1024, 1024);
    filter.Process(second);
    EXPECT_EQ(samples[1024], original[1024]);
    EXPECT_EQ(samples[1025], original[1025]);
    EXPECT_NE(samples[1026], original[1026]);
    EXPECT_EQ(filter.RampCount(), CSeLowPassFilter::NoRamp);
    EXPECT_EQ(filter.CurrentValue(), 50.0f);
    EXPECT_FALSE(filter.IsBypassed());
    // The last steps of the glide reach 50 at frame 2 + 7 x 127 and the filter holds after it:
    // a 15 kHz tone through a 1249 Hz cutoff is strongly cut by then.
    const std::vector<float> tail(samples.begin() + 1024 + 2 + 8 * 127, samples.end());
    EXPECT_LT(TestSupport::RmsDb(tail), -50.0);
}

TEST_F(LowPassTest, GlideToZeroEndsBypassedAndResetSkipsTheNextGlide)
{
    CSeLowPassFilter filter;
    ASSERT_EQ(filter.Init(3, false), SE_Success);
    std::vector<float> samples(2 * 1024, 0.25f);
    SeSampleBuffer stereo;
    stereo.data = samples.data();
    stereo.channelMask = 3;
    stereo.maxFrames = stereo.validFrames = 1024;
    filter.SetTarget(50.0f);
    filter.Process(stereo);
    EXPECT_EQ(filter.RampCount(), CSeLowPassFilter::NoRamp); // first use: no glide
    filter.SetTarget(0.0f);
    filter.Process(stereo);
    EXPECT_TRUE(filter.IsBypassed());
    EXPECT_EQ(filter.CurrentValue(), 0.0f);

    filter.SetTarget(70.0f);
    filter.Process(stereo);
    EXPECT_EQ(filter.CurrentValue(), 70.0f);
    filter.Reset();
    filter.SetTarget(30.0f);
    filter.Process(stereo);
    EXPECT_EQ(filter.CurrentValue(), 30.0f);
    EXPECT_EQ(filter.RampCount(), CSeLowPassFilter::NoRamp);
}

TEST_F(LowPassTest, HostileValuesAndSamples)
{
    CSeLowPassFilter filter;
    ASSERT_EQ(filter.Init(4, false), SE_Success);
    std::vector<float> samples(1024, 0.5f);
    // A value that is not a number is 0: the filter stays off.
    filter.SetTarget(std::numeric_limits<float>::quiet_NaN());
    SeSampleBuffer buffer = Mono(samples, 0, 1024);
    filter.Process(buffer);
    EXPECT_TRUE(filter.IsBypassed());

    // A NaN sample poisons one buffer, not the memory for ever.
    filter.SetTarget(60.0f);
    samples[500] = std::numeric_limits<float>::quiet_NaN();
    filter.Process(buffer);
    std::vector<float> next(1024, 0.5f);
    SeSampleBuffer after = Mono(next, 0, 1024);
    filter.Process(after);
    for (float x : next)
        ASSERT_TRUE(std::isfinite(x));
    // Cutoffs above 0.45 x rate are held there (value 0: 20 kHz at 24 kHz is 10.8 kHz).
    LEngine::SetSampleRate(24000);
    CSeLowPassFilter limited;
    ASSERT_EQ(limited.Init(4, false), SE_Success);
    std::vector<float> tone = TestSupport::Sine(11500, 24000, 24 * 1024, 0.5f);
    const std::vector<float> in = tone;
    limited.SetTarget(0.5f);
    for (size_t at = 0; at < tone.size(); at += 1024)
    {
        SeSampleBuffer b = Mono(tone, at, 1024);
        limited.Process(b);
    }
    EXPECT_NEAR(GainDb(in, tone), AnalyticDb(10800, 11500, 24000), 0.05);
}
