// The final mix's conversion to 16-bit frames: saturation, fold-downs, and the SSE2 kernel against
// the scalar one.
#include "LowerEngine/Output/SeMixConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace SE;

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(SeMixConversion, SameLayoutRoundsAndSaturatesInBothKernels)
{
    struct Case
    {
        float in;
        SeInt16 out;
    };
    const Case cases[] = {
        {1.5f, 32767},
        {-1.5f, -32768},
        {1.0f, 32767},
        {-1.0f, -32767},
        {0.0f, 0},
        {0.5f, 16384}, // 16383.5 rounds to even
        {Inf, 32767},
        {-Inf, -32768},
        {NaN, 0},
        {-NaN, 0},
    };
    for (auto kernel : {SeMixConversion::ToInt16Scalar, SeMixConversion::ToInt16Sse2})
    {
        // Eight copies reach the vector loop; the ninth goes through the tail.
        for (const Case& c : cases)
        {
            std::vector<float> in(9, c.in);
            std::vector<SeInt16> out(9, 123);
            kernel(in.data(), out.data(), 9);
            for (SeInt16 value : out)
                EXPECT_EQ(value, c.out) << c.in;
        }
    }
}

TEST(SeMixConversion, Sse2EqualsScalarOnNoiseAndEdges)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.2f, 1.2f);
    std::vector<float> in(4099);
    for (float& x : in)
        x = spread(random);
    in[5] = NaN;
    in[17] = Inf;
    in[18] = -Inf;
    in[33] = 1e-40f;
    std::vector<SeInt16> scalar(in.size()), sse(in.size());
    SeMixConversion::ToInt16Scalar(in.data(), scalar.data(), static_cast<SeUInt32>(in.size()));
    SeMixConversion::ToInt16Sse2(in.data(), sse.data(), static_cast<SeUInt32>(in.size()));
    EXPECT_EQ(scalar, sse);
}

TEST(SeMixConversion, FoldDownsClampBeforeTruncating)
{
    // Stereo into 5.1: only the front pair sounds, at ±32767 for full scale and beyond.
    const float stereo[] = {1.5f, -1.5f, 0.25f, NaN};
    SeInt16 six[12];
    SeMixConversion::StereoTo51(stereo, six, 2);
    const SeInt16 expectedSix[] = {32767, -32767, 0, 0, 0, 0, 8191, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(six[i], expectedSix[i]) << i;

    // 5.1 into stereo (FL, FR, C, LFE, BL, BR): a full-scale centre alone gives 0.707 x 32767.
    float mix[] = {0, 0, 1, 1, 0, 0, 1.5f, -1.5f, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1};
    SeInt16 two[6];
    SeMixConversion::FiveOneToStereo(mix, two, 3);
    EXPECT_EQ(two[0], 23166);
    EXPECT_EQ(two[1], 23166);
    EXPECT_EQ(two[2], 32767);
    EXPECT_EQ(two[3], -32767);
    EXPECT_EQ(two[4], 23166); // back left goes left only
    EXPECT_EQ(two[5], -23166);
}
