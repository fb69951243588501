#include "LowerEngine/Panning/SeSpeakerPanning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SE;
using namespace SE::SpeakerPanning;

namespace
{
constexpr SeReal32 Tolerance = 1e-5f;

SeReal32 Energy(const SeSpeakerVector& v)
{
    SeReal32 sum = 0.0f;
    for (SeUInt32 k = 0; k < 8; ++k)
        sum += v.volumes[k] * v.volumes[k];
    return sum;
}

void ExpectGains(const SeSpeakerVector& v, std::initializer_list<SeReal32> expected)
{
    SeUInt32 k = 0;
    for (SeReal32 value : expected)
        EXPECT_NEAR(v.volumes[k++], value, Tolerance) << "speaker " << (k - 1);
    for (; k < 8; ++k)
        EXPECT_EQ(v.volumes[k], 0.0f) << "speaker " << k;
}

const SeReal32 Third = std::sqrt(1.0f / 3.0f);
const SeReal32 Half = std::sqrt(0.5f);
} // namespace

TEST(SpeakerPanningTest, AngleTableHoldsSquaredSines)
{
    EXPECT_EQ(AngleTable(0), 0.0f);
    EXPECT_NEAR(AngleTable(64), 0.5f, 1e-7f);
    EXPECT_EQ(AngleTable(128), 1.0f);
    EXPECT_NEAR(AngleTable(255), AngleTable(1), 1e-7f);
}

TEST(SpeakerPanningTest, KnownPositionsGiveTheirGains)
{
    struct Case
    {
        const char* name;
        SeSpeakerVector gains;
        std::initializer_list<SeReal32> expected;
    };
    auto gains2D = [](SeReal32 x, SeReal32 y, SeReal32 c, SeUInt32 rule)
    {
        SeSpeakerVector v;
        Compute2DPanGains(x, y, c, rule, v);
        return v;
    };
    auto surround = [](SeReal32 x, SeReal32 y)
    {
        SeSpeakerVector v;
        Compute2DSurroundPanGains(x, y, v);
        return v;
    };
    auto gains3D = [](SeReal32 x, SeReal32 y, SeReal32 c, SeUInt32 rule)
    {
        SeSpeakerVector v;
        Compute3DPanGains(x, y, c, rule, v);
        return v;
    };
    const Case cases[] = {
        {"3D along +y", gains3D(0.0f, 1.0f, 0.0f, SE_PANNING_SPEAKERS), {1, 0, 0, 0, 0, 0}},
        {"3D between front speakers, centre 1", gains3D(1.0f, 1.0f, 1.0f, SE_PANNING_SPEAKERS), {0, 0, 1, 0, 0, 0}},
        {"3D at the listener", gains3D(0.0f, 0.0f, 0.0f, SE_PANNING_SPEAKERS), {0.5f, 0.5f, 0, 0.5f, 0.5f, 0}},
        {"3D right and behind", gains3D(1.0f, -1.0f, 0.0f, SE_PANNING_SPEAKERS), {0, Half, 0, 0, Half, 0}},
        {"3D behind", gains3D(-1.0f, -1.0f, 0.0f, SE_PANNING_SPEAKERS), {0, 0, 0, Half, Half, 0}},
        {"2D centred front", gains2D(0.5f, 1.0f, 0.0f, SE_PANNING_SPEAKERS), {Half, Half, 0, 0, 0, 0}},
        {"2D full left back", gains2D(0.0f, 0.0f, 0.0f, SE_PANNING_SPEAKERS), {0, 0, 0, 1, 0, 0}},
        {"2D centred front, centre 1", gains2D(0.5f, 1.0f, 1.0f, SE_PANNING_SPEAKERS), {0, 0, 1, 0, 0, 0}},
        {"2D headphones", gains2D(0.25f, 0.3f, 1.0f, SE_PANNING_HEADPHONES), {std::sqrt(0.75f), 0.5f}},
        {"2D surround centred front", surround(0.5f, 1.0f), {Third, Third, Third, 0, 0, 0}},
        {"2D surround full back", surround(0.5f, 0.0f), {0, 0, 0, Half, Half, 0}},
        {"headphones along +x", gains3D(1.0f, 0.0f, 0.0f, SE_PANNING_HEADPHONES), {0, 1, 0, 0, 0, 0}},
        {"headphones along -x", gains3D(-1.0f, 0.0f, 0.0f, SE_PANNING_HEADPHONES), {1, 0, 0, 0, 0, 0}},
        {"headphones at the listener", gains3D(0.0f, 0.0f, 0.0f, SE_PANNING_HEADPHONES), {Half, Half, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectGains(c.gains, c.expected);
    }
}

TEST(SpeakerPanningTest, EveryGainFunctionKeepsTheEnergyAtOne)
{
    for (SeUInt32 rule : {SE_PANNING_SPEAKERS, SE_PANNING_HEADPHONES})
    {
        for (SeReal32 centre : {0.0f, 0.3f, 1.0f})
        {
            for (int i = 0; i <= 10; ++i)
            {
                for (int j = 0; j <= 10; ++j)
                {
                    const SeReal32 x = static_cast<SeReal32>(i) / 10.0f;
                    const SeReal32 y = static_cast<SeReal32>(j) / 10.0f;
                    SCOPED_TRACE(
                        testing::Message() << "rule " << rule << " centre " << centre << " at " << x << ", " << y);
                    SeSpeakerVector v;
                    Compute2DPanGains(x, y, centre, rule, v);
                    EXPECT_NEAR(Energy(v), 1.0f, 1e-5f);
                    Compute2DSurroundPanGains(x, y, v);
                    EXPECT_NEAR(Energy(v), 1.0f, 1e-5f);
                    Compute3DPanGains(2.0f * x - 1.0f, 2.0f * y - 1.0f, centre, rule, v);
                    EXPECT_NEAR(Energy(v), 1.0f, 1e-5f);
                }
            }
            for (SeUInt32 step = 0; step < CircleSteps; ++step)
            {
                SeSpeakerVector energies;
                AccumulateAnglePanGains(step, centre, rule, energies);
                SeReal32 sum = 0.0f;
                for (SeReal32 e : energies.volumes)
                    sum += e;
                EXPECT_NEAR(sum, 1.0f, 1e-5f) << "step " << step;
            }
        }
    }
}

TEST(SpeakerPanningTest, SpreadSharesOneEnergyAmongTheChannels)
{
    for (SeUInt32 rule : {SE_PANNING_SPEAKERS, SE_PANNING_HEADPHONES})
    {
        for (SeUInt32 channels = 1; channels <= 5; ++channels)
        {
            for (SeReal32 spread : {0.0f, 10.0f, 45.0f, 100.0f})
            {
                for (SeReal32 angle = 0.0f; angle < 6.3f; angle += 0.7f)
                {
                    SCOPED_TRACE(testing::Message()
                        << rule << " " << channels << " channels, spread " << spread << " at " << angle);
                    SeSpeakerVector v[5];
                    Compute3DSpreadVolumes(std::cos(angle), std::sin(angle), 0.5f, spread, rule, v, channels);
                    SeReal32 sum = 0.0f;
                    for (SeUInt32 i = 0; i < channels; ++i)
                        sum += Energy(v[i]);
                    EXPECT_NEAR(sum, 1.0f, 1e-4f);
                }
            }
        }
    }
}

TEST(SpeakerPanningTest, FullSpreadOfAStereoVoiceAheadIsAMirrorImage)
{
    // Straight ahead lies between the front speakers; each channel covers half the circle.
    SeSpeakerVector v[2];
    Compute3DSpreadVolumes(1.0f, 1.0f, 0.0f, 100.0f, SE_PANNING_SPEAKERS, v, 2);
    EXPECT_NEAR(v[0].volumes[SeSpeaker_FrontLeft], v[1].volumes[SeSpeaker_FrontRight], Tolerance);
    EXPECT_NEAR(v[0].volumes[SeSpeaker_FrontRight], v[1].volumes[SeSpeaker_FrontLeft], Tolerance);
    EXPECT_NEAR(v[0].volumes[SeSpeaker_BackLeft], v[1].volumes[SeSpeaker_BackRight], Tolerance);
    EXPECT_GT(v[0].volumes[SeSpeaker_FrontLeft], v[0].volumes[SeSpeaker_FrontRight]);
    EXPECT_GT(v[0].volumes[SeSpeaker_BackLeft], 0.0f);

    // Without spread every channel takes the direction's gains, scaled to share the energy.
    SeSpeakerVector direction;
    Compute3DPanGains(0.0f, 1.0f, 0.0f, SE_PANNING_SPEAKERS, direction);
    Compute3DSpreadVolumes(0.0f, 1.0f, 0.0f, 0.0f, SE_PANNING_SPEAKERS, v, 2);
    for (SeUInt32 i = 0; i < 2; ++i)
        EXPECT_NEAR(v[i].volumes[SeSpeaker_FrontLeft], Half * direction.volumes[SeSpeaker_FrontLeft], Tolerance);
}

TEST(SpeakerPanningTest, TwoDimensionalVolumesByInputLayout)
{
    struct Case
    {
        const char* name;
        SeUInt32 mask;
        SeUInt32 rule;
        bool panning;
        SeReal32 x, y;
        std::vector<std::vector<SeReal32>> expected;
    } cases[] = {
        {"stereo unpanned", 3, SE_PANNING_SPEAKERS, false, 0.0f, 0.0f, {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}}},
        {"stereo unpanned, headphones", 3, SE_PANNING_HEADPHONES, false, 0.0f, 0.0f, {{1, 0}, {0, 1}}},
        {"stereo centred front", 3, SE_PANNING_SPEAKERS, true, 0.5f, 1.0f,
            {{Half, 0, 0, 0, 0, 0}, {0, Half, 0, 0, 0, 0}}},
        {"stereo full back", 3, SE_PANNING_SPEAKERS, true, 0.5f, 0.0f, {{0, 0, 0, Half, 0, 0}, {0, 0, 0, 0, Half, 0}}},
        {"mono unpanned is centred front", 4, SE_PANNING_SPEAKERS, false, 0.0f, 0.0f, {{Half, Half, 0, 0, 0, 0}}},
        {"L R C unpanned, headphones", 7, SE_PANNING_HEADPHONES, false, 0.0f, 0.0f, {{1, 0}, {0, 1}, {0.5f, 0.5f}}},
        {"L R C centred front", 7, SE_PANNING_SPEAKERS, true, 0.5f, 1.0f,
            {{Third, 0, 0, 0, 0, 0}, {0, Third, 0, 0, 0, 0}, {0, 0, Third, 0, 0, 0}}},
        {"quad unpanned, headphones", 51, SE_PANNING_HEADPHONES, false, 0.0f, 0.0f,
            {{1, 0}, {0, 1}, {Half, 0}, {0, Half}}},
        {"five unpanned", 55, SE_PANNING_SPEAKERS, false, 0.0f, 0.0f,
            {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}}},
        {"five with the low frequency, headphones", 63, SE_PANNING_HEADPHONES, false, 0.0f, 0.0f,
            {{1, 0}, {0, 1}, {Half, Half}, {Half, 0}, {0, Half}}},
        {"front left alone goes to its speaker", 1, SE_PANNING_SPEAKERS, true, 0.0f, 0.0f, {{1, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SeSpeakerVector v[5];
        Compute2DVolumes(c.x, c.y, 0.0f, c.panning, c.mask, c.rule, v);
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            for (size_t k = 0; k < 6; ++k)
                EXPECT_NEAR(v[i].volumes[k], k < c.expected[i].size() ? c.expected[i][k] : 0.0f, Tolerance) << k;
        }
    }
}
