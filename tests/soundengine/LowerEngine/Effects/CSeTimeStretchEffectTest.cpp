// The time stretch: its parameters, output length and pitch at 200 % and 25 %, the drain at the
// end, the window size rules, skips and allocation failures.
#include "EffectTestDoubles.h"

#include "AudioAnalysis.h"
#include "ByteWriter.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace SE;
using SE::Tools::ByteWriter;

namespace
{
std::vector<uint8_t> Block(uint32_t window, float stretch, float range = 0, float gainDb = 0)
{
    ByteWriter out;
    out.U32(window).F32(stretch).F32(range).F32(gainDb);
    return out.Take();
}

struct Stretcher
{
    CountingAllocator allocator;
    TestHostContext context;
    CSeTimeStretchParams* params = nullptr;
    CSeTimeStretchEffect* effect = nullptr;

    SERESULT Start(const std::vector<uint8_t>& block, SeUInt32 mask = 4)
    {
        params = static_cast<CSeTimeStretchParams*>(CSeTimeStretchParams::Create(&allocator));
        params->Init(&allocator, block.data(), static_cast<SeUInt32>(block.size()));
        effect = static_cast<CSeTimeStretchEffect*>(CSeTimeStretchEffect::Create(&allocator));
        SeAudioFormat format = FloatFormat(mask);
        return effect->Init(&allocator, &context, params, format);
    }
    ~Stretcher()
    {
        if (effect)
            effect->Term(&allocator);
        if (params)
            params->Term(&allocator);
        EXPECT_EQ(allocator.live, 0);
    }

    // Feeds the whole mono signal, then the end, the way the out-of-place stage drives the effect;
    // returns everything produced (stops at 17).
    std::vector<float> Run(const std::vector<float>& in, SERESULT* last = nullptr)
    {
        std::vector<float> out;
        PlanarBuffer input(4, 1024);
        size_t at = 0;
        SeUInt32 offset = 0;
        input.buffer.validFrames = 0;
        for (int guard = 0; guard < 100000; ++guard)
        {
            if (input.buffer.validFrames == 0)
            {
                const size_t n = std::min<size_t>(1024, in.size() - at);
                std::copy(
                    in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n), input.samples.begin());
                input.buffer.validFrames = static_cast<SeUInt16>(n);
                input.buffer.state = at + n >= in.size() ? SE_NoMoreData : SE_DataReady;
                at += n;
                offset = 0;
            }
            PlanarBuffer output(4, 1024);
            output.buffer.validFrames = 0;
            SERESULT status = SE_DataNeeded;
            while (status == SE_DataNeeded)
            {
                const SeUInt32 before = input.buffer.validFrames;
                effect->Process(input.buffer, offset, output.buffer);
                offset += before - input.buffer.validFrames;
                status = output.buffer.state;
                if (status == SE_DataNeeded && input.buffer.validFrames == 0 && input.buffer.state != SE_NoMoreData)
                    break;
            }
            out.insert(out.end(), output.samples.begin(), output.samples.begin() + output.buffer.validFrames);
            if (last)
                *last = status;
            if (status == SE_NoMoreData)
                return out;
        }
        return out;
    }
};
} // namespace

TEST(TimeStretchParams, BlockAndShortBlock)
{
    CountingAllocator allocator;
    auto* params = static_cast<CSeTimeStretchParams*>(CSeTimeStretchParams::Create(&allocator));
    const std::vector<uint8_t> block = Block(1024, 150, 10, -6.0206f);
    ASSERT_EQ(params->Init(&allocator, block.data(), 16), SE_Success);
    EXPECT_EQ(params->Values().windowSize, 1024u);
    EXPECT_EQ(params->Values().stretch, 150.0f);
    EXPECT_EQ(params->Values().randomRange, 10.0f);
    EXPECT_NEAR(params->Values().outputGain, 0.5f, 1e-4f);
    EXPECT_EQ(params->SetParameterBlock(block.data(), 15), SE_InvalidParameter);
    EXPECT_EQ(params->Values().windowSize, 2048u);
    EXPECT_EQ(params->SetParameter(1, nullptr, 4), SE_InvalidParameter);
    const float value = 7;
    EXPECT_EQ(params->SetParameter(9, &value, 4), SE_Success);
    params->Term(&allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(TimeStretchEffect, StretchIsHeldWithinItsRange)
{
    struct Case
    {
        float stretch;
        float effective;
    };
    for (const Case& c :
        {Case{0, 25}, Case{5000, 1600}, Case{150, 150}, Case{std::numeric_limits<float>::quiet_NaN(), 100}})
    {
        Stretcher s;
        ASSERT_EQ(s.Start(Block(2048, c.stretch)), SE_Success);
        EXPECT_EQ(s.effect->EffectiveStretch(), c.effective) << c.stretch;
    }
    // The random offset lies within the range and is drawn once.
    Stretcher r;
    ASSERT_EQ(r.Start(Block(2048, 100, 20)), SE_Success);
    EXPECT_LE(std::fabs(r.effect->RandomOffset()), 20.0f);
}

TEST(TimeStretchEffect, LengthScalesAndPitchStays)
{
    struct Case
    {
        float stretch;
        double ratio;
    };
    const size_t frames = 48000 * 2;
    const std::vector<float> in = TestSupport::Sine(1000, 48000, frames, 0.5f);
    for (const Case& c : {Case{200, 2.0}, Case{25, 0.25}})
    {
        Stretcher s;
        ASSERT_EQ(s.Start(Block(2048, c.stretch)), SE_Success);
        SERESULT last = SE_Fail;
        const std::vector<float> out = s.Run(in, &last);
        EXPECT_EQ(last, SE_NoMoreData) << c.stretch;
        const double n = 2048;
        EXPECT_NEAR(static_cast<double>(out.size()), frames * c.ratio, n + n / 4) << c.stretch;
        ASSERT_GT(out.size(), 16384u);
        const std::vector<float> middle(out.begin() + static_cast<long>(out.size() / 2 - 8192),
            out.begin() + static_cast<long>(out.size() / 2 + 8192));
        EXPECT_NEAR(TestSupport::PeakFrequency(middle, 48000), 1000.0, 2.0) << c.stretch;
        // Unity gain through analysis and synthesis.
        EXPECT_NEAR(TestSupport::RmsDb(middle), 20 * std::log10(0.5 / std::sqrt(2.0)), 1.0) << c.stretch;
    }
}

TEST(TimeStretchEffect, StretchesAtAndBeyondTheLimitsRunAsTheLimits)
{
    struct Case
    {
        float stretch;
        double ratio;
    };
    const size_t frames = 24000;
    const std::vector<float> in = TestSupport::Sine(1000, 48000, frames, 0.5f);
    for (const Case& c : {Case{1600, 16.0}, Case{5000, 16.0}, Case{0, 0.25}})
    {
        Stretcher s;
        ASSERT_EQ(s.Start(Block(2048, c.stretch)), SE_Success);
        SERESULT last = SE_Fail;
        const std::vector<float> out = s.Run(in, &last);
        EXPECT_EQ(last, SE_NoMoreData) << c.stretch;
        // The zeros that complete the last analysis frame are stretched as well.
        const double n = 2048;
        EXPECT_NEAR(static_cast<double>(out.size()), frames * c.ratio, (n + n / 4) * std::max(1.0, c.ratio))
            << c.stretch;
        const size_t window = std::min<size_t>(16384, out.size() / 2) & ~size_t{1};
        const std::vector<float> middle(out.begin() + static_cast<long>(out.size() / 2 - window / 2),
            out.begin() + static_cast<long>(out.size() / 2 + window / 2));
        EXPECT_NEAR(TestSupport::PeakFrequency(middle, 48000), 1000.0, 48000.0 / static_cast<double>(window))
            << c.stretch;
    }

    // A skip at the smallest stretch asks for four times the frames, held to what a count can say.
    Stretcher s;
    ASSERT_EQ(s.Start(Block(2048, 25)), SE_Success);
    SeUInt32 asked = 0xFFFFFFFFu;
    EXPECT_EQ(s.effect->SkipFrames(asked), SE_DataReady);
    EXPECT_EQ(asked, 0xFFFFFFFFu);
}

TEST(TimeStretchEffect, WindowSizeRules)
{
    Stretcher s;
    ASSERT_EQ(s.Start(Block(1000, 150)), SE_Success);
    EXPECT_EQ(s.effect->WindowSize(), 2048u); // not a power of two: the default
    const std::vector<float> in = TestSupport::Sine(1000, 48000, 8192, 0.5f);
    PlanarBuffer input(4, 1024), output(4, 1024);
    std::copy(in.begin(), in.begin() + 1024, input.samples.begin());
    output.buffer.validFrames = 0;
    for (float window : {3000.0f, 128.0f, 16384.0f})
    {
        s.params->SetParameter(SeTimeStretch_WindowSize, &window, 4);
        s.effect->Process(input.buffer, 0, output.buffer);
        EXPECT_EQ(s.effect->WindowSize(), 2048u) << window;
    }
    const float smaller = 512;
    s.params->SetParameter(SeTimeStretch_WindowSize, &smaller, 4);
    input.buffer.validFrames = 1024;
    s.effect->Process(input.buffer, 0, output.buffer);
    EXPECT_EQ(s.effect->WindowSize(), 512u);
    EXPECT_NE(output.buffer.state, SE_Fail);
}

TEST(TimeStretchEffect, SkipsAskForTheInputTheyStandFor)
{
    Stretcher s;
    ASSERT_EQ(s.Start(Block(2048, 200)), SE_Success);
    SeUInt32 frames = 1024;
    EXPECT_EQ(s.effect->SkipFrames(frames), SE_DataReady);
    EXPECT_EQ(frames, 512u);
    frames = 0;
    EXPECT_EQ(s.effect->SkipFrames(frames), SE_NoMoreData);
}

TEST(TimeStretchEffect, AllocationFailuresAtInitAnswer52AndLeakNothing)
{
    // The parameter object and the effect take the first two blocks; Init's own requests then fail.
    for (int failAfter = 2; failAfter < 9; ++failAfter)
    {
        Stretcher s;
        s.allocator.failAfter = failAfter;
        EXPECT_EQ(s.Start(Block(2048, 150), 3), SE_InsufficientMemory) << failAfter;
    }
}
