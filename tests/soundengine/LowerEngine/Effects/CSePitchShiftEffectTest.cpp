// The pitch shifter: its parameter block and clamps, the delay at 0 cents, the shifted tone, the
// tail, the auxiliary bus, channel selection and allocation failures.
#include "EffectTestDoubles.h"

#include "AudioAnalysis.h"
#include "ByteWriter.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace SE;
using SE::Tools::ByteWriter;

namespace
{
std::vector<uint8_t> Block(uint32_t config, float dryDb, float wetDb, float delayMs, bool lfe, bool syncDry,
    float cents, uint32_t filter = 0, float gain = 1, float frequency = 1000, float q = 1)
{
    ByteWriter out;
    out.U32(config)
        .F32(dryDb)
        .F32(wetDb)
        .F32(delayMs)
        .U8(lfe)
        .U8(syncDry)
        .F32(cents)
        .U32(filter)
        .F32(gain)
        .F32(frequency)
        .F32(q);
    return out.Take();
}

struct Shifter
{
    CountingAllocator allocator;
    TestHostContext context;
    CSePitchShiftParams* params = nullptr;
    CSePitchShiftEffect* effect = nullptr;

    SERESULT Start(const std::vector<uint8_t>& block, SeUInt32 mask, bool aux = false)
    {
        context.onAuxBus = aux;
        params = static_cast<CSePitchShiftParams*>(CSePitchShiftParams::Create(&allocator));
        params->Init(&allocator, block.data(), static_cast<SeUInt32>(block.size()));
        effect = static_cast<CSePitchShiftEffect*>(CSePitchShiftEffect::Create(&allocator));
        SeAudioFormat format = FloatFormat(mask);
        return effect->Init(&allocator, &context, params, format);
    }
    ~Shifter()
    {
        if (effect)
            effect->Term(&allocator);
        if (params)
            params->Term(&allocator);
        EXPECT_EQ(allocator.live, 0);
    }
};

// Runs a mono signal through the effect buffer by buffer.
std::vector<float> RunMono(CSePitchShiftEffect& effect, const std::vector<float>& in)
{
    std::vector<float> out;
    for (size_t at = 0; at + 1024 <= in.size(); at += 1024)
    {
        PlanarBuffer b(4, 1024);
        std::copy(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at) + 1024, b.samples.begin());
        b.buffer.state = SE_DataReady;
        effect.Process(b.buffer);
        out.insert(out.end(), b.samples.begin(), b.samples.end());
    }
    return out;
}
} // namespace

TEST(PitchShiftParams, BlockDefaultsAndClamps)
{
    CountingAllocator allocator;
    auto* params = static_cast<CSePitchShiftParams*>(CSePitchShiftParams::Create(&allocator));
    const std::vector<uint8_t> block = Block(3, -6, 0, 20, true, true, 1200, 5, 3, 500, 0.7f);
    ASSERT_EQ(params->Init(&allocator, block.data(), 38), SE_Success);
    const SePitchShiftValues& v = params->Values();
    EXPECT_EQ(v.inputConfig, 3u);
    EXPECT_NEAR(v.dryLevel, 0.501187f, 1e-5f);
    EXPECT_EQ(v.wetLevel, 1.0f);
    EXPECT_EQ(v.delayMs, 20.0f);
    EXPECT_TRUE(v.processLfe);
    EXPECT_TRUE(v.syncDry);
    EXPECT_FLOAT_EQ(v.pitchRatio, 2.0f);
    EXPECT_EQ(v.filterType, 5u);
    EXPECT_EQ(v.filterFrequency, 500.0f);
    EXPECT_EQ(params->ChangedBits(), SE_PITCH_SHIFT_ALL_CHANGED);

    // A short block keeps the defaults and says so.
    EXPECT_EQ(params->SetParameterBlock(block.data(), 37), SE_InvalidParameter);
    EXPECT_EQ(params->Values().delayMs, 50.0f);
    EXPECT_EQ(params->Values().pitchRatio, 1.0f);

    struct Case
    {
        SePluginParamID id;
        float value;
        float SePitchShiftValues::*field;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {SePitchShift_DelayTime, 0.0f, &SePitchShiftValues::delayMs, 1.0f},
        {SePitchShift_DelayTime, 5000.0f, &SePitchShiftValues::delayMs, 1000.0f},
        {SePitchShift_DelayTime, nan, &SePitchShiftValues::delayMs, 50.0f},
        {SePitchShift_FilterQ, 0.0f, &SePitchShiftValues::filterQ, 0.01f},
        {SePitchShift_FilterFrequency, -5.0f, &SePitchShiftValues::filterFrequency, 1.0f},
        {SePitchShift_Pitch, -1200.0f, &SePitchShiftValues::pitchRatio, 0.5f},
        {SePitchShift_Pitch, 1e9f, &SePitchShiftValues::pitchRatio, 16.0f},
        {SePitchShift_Pitch, -1e9f, &SePitchShiftValues::pitchRatio, 1.0f / 16.0f},
        {SePitchShift_Pitch, nan, &SePitchShiftValues::pitchRatio, 1.0f},
    };
    for (const Case& c : cases)
    {
        params->ClearChangedBits();
        ASSERT_EQ(params->SetParameter(c.id, &c.value, sizeof(float)), SE_Success);
        EXPECT_FLOAT_EQ(params->Values().*c.field, c.expected) << c.id << " " << c.value;
        EXPECT_EQ(params->ChangedBits(), 1u << c.id);
    }
    EXPECT_EQ(params->SetParameter(SePitchShift_Pitch, nullptr, 4), SE_InvalidParameter);
    params->ClearChangedBits();
    const float anything = 3;
    EXPECT_EQ(params->SetParameter(11, &anything, 4), SE_Success);
    EXPECT_EQ(params->ChangedBits(), 0u);
    ISePluginParam* copy = params->Duplicate(&allocator);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CSePitchShiftParams*>(copy)->ChangedBits(), SE_PITCH_SHIFT_ALL_CHANGED);
    copy->Term(&allocator);
    params->Term(&allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(PitchShiftEffect, ZeroCentsDelaysTheWetSignalByHalfTheLine)
{
    Shifter s;
    ASSERT_EQ(s.Start(Block(0, -300, 0, 50, false, false, 0), 4), SE_Success);
    EXPECT_EQ(s.effect->DelayLength(), 2400u);
    const std::vector<float> in = TestSupport::Sine(997, 48000, 8 * 1024, 0.5f);
    const std::vector<float> out = RunMono(*s.effect, in);
    for (size_t i = 1200; i < out.size(); ++i)
        ASSERT_NEAR(out[i], in[i - 1200], 1e-7f) << i; // the dry part at -300 dB is all but 0
    EXPECT_EQ(s.effect->ReadOffset(0), 0.0f);
}

TEST(PitchShiftEffect, SevenHundredCentsMovesA440HzToneTo659Hz)
{
    Shifter s;
    ASSERT_EQ(s.Start(Block(0, -300, 0, 50, false, false, 700), 4), SE_Success);
    const std::vector<float> in = TestSupport::Sine(440, 48000, 48 * 1024, 0.5f);
    const std::vector<float> out = RunMono(*s.effect, in);
    const std::vector<float> tail(out.end() - 32768, out.end());
    EXPECT_NEAR(TestSupport::PeakFrequency(tail, 48000), 440.0 * std::pow(2.0, 700 / 1200.0), 1.0);
}

TEST(PitchShiftEffect, OctaveUpReadsOneSampleBackPerSample)
{
    Shifter s;
    ASSERT_EQ(s.Start(Block(0, 0, 0, 50, false, false, 1200), 4), SE_Success);
    PlanarBuffer b(4, 1024);
    b.buffer.validFrames = 10;
    s.effect->Process(b.buffer);
    EXPECT_FLOAT_EQ(s.effect->ReadOffset(0), 2400.0f - 10.0f);
}

TEST(PitchShiftEffect, ExtremePitchesStayInTheLineAndZeroCentsStopsTheReading)
{
    Shifter s;
    ASSERT_EQ(s.Start(Block(0, 0, 0, 50, false, false, 1200), 4), SE_Success);
    const std::vector<float> in = TestSupport::Sine(440, 48000, 2 * 1024, 0.5f);
    const float inf = std::numeric_limits<float>::infinity();
    for (const float cents : {1e9f, -1e9f, inf, -inf, 4800.0f, -4800.0f})
    {
        ASSERT_EQ(s.params->SetParameter(SePitchShift_Pitch, &cents, sizeof(cents)), SE_Success);
        for (const float x : RunMono(*s.effect, in))
            ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f) << cents << " " << x;
        EXPECT_GE(s.effect->ReadOffset(0), 0.0f) << cents;
        EXPECT_LT(s.effect->ReadOffset(0), static_cast<float>(s.effect->DelayLength())) << cents;
    }
    const float zero = 0;
    ASSERT_EQ(s.params->SetParameter(SePitchShift_Pitch, &zero, sizeof(zero)), SE_Success);
    RunMono(*s.effect, in);
    EXPECT_EQ(s.effect->ReadOffset(0), 0.0f);
}

TEST(PitchShiftEffect, KeepsTheVoiceAliveForItsDelayAfterTheInputEnds)
{
    Shifter s;
    ASSERT_EQ(s.Start(Block(0, 0, 0, 50, false, false, 300), 4), SE_Success);
    const SeUInt32 d = s.effect->DelayFrames();
    ASSERT_EQ(d, 2400u);
    SeUInt32 tail = 0;
    int buffers = 0;
    for (SERESULT status = SE_DataReady; buffers < 10; ++buffers)
    {
        PlanarBuffer b(4, 1024);
        b.buffer.validFrames = buffers == 0 ? 100 : 0;
        b.buffer.state = SE_NoMoreData;
        s.effect->Process(b.buffer);
        status = b.buffer.state;
        EXPECT_EQ(b.buffer.validFrames, 1024);
        tail += 1024 - (buffers == 0 ? 100 : 0);
        if (status == SE_NoMoreData)
            break;
        EXPECT_EQ(status, SE_DataReady);
    }
    // 924 + 1024 + 1024 frames cover the 2400 frames of tail: the third buffer ends it.
    EXPECT_EQ(buffers, 2);
    EXPECT_GE(tail, d);
}

TEST(PitchShiftEffect, AuxiliaryBusRunsWithoutDrySignal)
{
    for (bool aux : {false, true})
    {
        Shifter s;
        ASSERT_EQ(s.Start(Block(0, 0, -300, 50, false, false, 0), 3, aux), SE_Success);
        PlanarBuffer b(3, 1024);
        std::fill(b.samples.begin(), b.samples.end(), 0.5f);
        s.effect->Process(b.buffer);
        EXPECT_NEAR(b.samples[700], aux ? 0.0f : 0.5f, 1e-6f) << aux;
    }
}

TEST(PitchShiftEffect, CentreConfigurationOnStereoProcessesNothing)
{
    Shifter s;
    ASSERT_EQ(s.Start(Block(1, -6.0206f, 0, 50, false, false, 500), 3), SE_Success);
    EXPECT_EQ(s.effect->ProcessedMask(), 0u);
    PlanarBuffer b(3, 1024);
    std::fill(b.samples.begin(), b.samples.end(), 0.8f);
    s.effect->Process(b.buffer);
    EXPECT_NEAR(b.samples[10], 0.4f, 1e-4f);
    EXPECT_NEAR(b.samples[1024 + 10], 0.4f, 1e-4f);

    // 5.1 with the LFE asked for: every channel but none left out.
    Shifter all;
    ASSERT_EQ(all.Start(Block(0, 0, 0, 50, true, false, 0), 63), SE_Success);
    EXPECT_EQ(all.effect->ProcessedMask(), 63u);
    Shifter noLfe;
    ASSERT_EQ(noLfe.Start(Block(4, 0, 0, 50, false, false, 0), 63), SE_Success);
    EXPECT_EQ(noLfe.effect->ProcessedMask(), 0x33u);
}

TEST(PitchShiftEffect, AllocationFailuresAtInitAnswer52AndLeakNothing)
{
    for (int failAfter = 2; failAfter < 6; ++failAfter)
    {
        Shifter s;
        s.allocator.failAfter = failAfter;
        EXPECT_EQ(s.Start(Block(0, 0, 0, 50, false, true, 100), 3), SE_InsufficientMemory) << failAfter;
    }
}

TEST(PitchShiftEffect, FilterFrequencyIsHeldBelowNyquist)
{
    const SeBiquadCoefficients high = ComputeBiquad(SeBiquad_LowPass, 48000, 30000, 0, 1);
    const SeBiquadCoefficients held = ComputeBiquad(SeBiquad_LowPass, 48000, 21600, 0, 1);
    EXPECT_EQ(high.b0, held.b0);
    EXPECT_EQ(high.a1, held.a1);
    // Types above 7 act as low-pass.
    const SeBiquadCoefficients odd = ComputeBiquad(12, 48000, 1000, 0, 1);
    const SeBiquadCoefficients lowPass = ComputeBiquad(SeBiquad_LowPass, 48000, 1000, 0, 1);
    EXPECT_EQ(odd.b0, lowPass.b0);
    // Each shape passes or stops what it should at 100 Hz and 10 kHz (cutoff 1 kHz).
    struct Case
    {
        SeUInt32 type;
        float gainDb;
        double at100, at10k;
    };
    const Case cases[] = {
        {SeBiquad_LowPass, 0, 0, -43},
        {SeBiquad_HighPass, 0, -40, 0},
        {SeBiquad_LowShelf, 6, 6, 0},
        {SeBiquad_HighShelf, 6, 0, 6},
        {SeBiquad_Notch, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const SeBiquadCoefficients k = ComputeBiquad(c.type, 48000, 1000, c.gainDb, 0.7071f);
        for (double f : {100.0, 10000.0})
        {
            std::vector<float> tone = TestSupport::Sine(f, 48000, 48000, 0.5f);
            const std::vector<float> in = tone;
            SeBiquadState state;
            ProcessBiquad(k, state, tone.data(), static_cast<SeUInt32>(tone.size()));
            const double gain = TestSupport::RmsDb(std::vector<float>(tone.end() - 24000, tone.end()))
                - TestSupport::RmsDb(std::vector<float>(in.end() - 24000, in.end()));
            EXPECT_NEAR(gain, f < 1000 ? c.at100 : c.at10k, 1.5) << c.type << " at " << f;
        }
    }
}
