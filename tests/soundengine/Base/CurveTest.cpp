#include "../Memory/DefaultPoolTest.h"

#include "Base/CSeGraphCurve.h"
#include "Base/SeCurveInterpolation.h"
#include "Base/SeDbConversion.h"
#include "Memory/SeMemoryMgr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace SE;

namespace
{
double ExactShape(uint32_t shape, double t)
{
    const double pi = 3.14159265358979323846;
    switch (shape)
    {
    case 0:
        return 1 - std::pow(1 - t, 3);
    case 1:
        return std::sin(t * pi / 2);
    case 2:
        return t * (3 - t) / 2;
    case 3:
        return t <= 0.5 ? std::sin(t * pi) / 2 : 1 - std::sin(t * pi) / 2;
    case 4:
        return t;
    case 5:
        return (1 - std::cos(t * pi)) / 2;
    case 6:
        return t * (t + 1) / 2;
    case 7:
        return 1 - std::cos(t * pi / 2);
    default:
        return t * t * t;
    }
}

class CurveTest : public DefaultPoolTest
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(DefaultPoolUsed(), 0u) << "a curve leaked its points";
        DefaultPoolTest::TearDown();
    }
};
} // namespace

TEST(SeCurveInterpolation, ShapesFollowTheirFormulasAndEnds)
{
    const float pairs[][2] = {{0.0f, 1.0f}, {2.0f, 7.0f}, {5.0f, -3.0f}};
    for (uint32_t shape = 0; shape <= 8; ++shape)
    {
        const double tolerance = shape == 5 ? 8e-4 : shape == 7 ? 1e-5 : 2e-6;
        for (auto& pair : pairs)
        {
            const float s = pair[0], e = pair[1];
            const float span = std::fabs(e - s);
            if (shape != 5)
            {
                EXPECT_NEAR(Interpolate(0.0f, s, e, shape), s, 1e-5 * span) << shape;
                EXPECT_NEAR(Interpolate(1.0f, s, e, shape), e, 1e-5 * span) << shape;
            }
            for (double t = 0.0; t <= 1.0; t += 0.05)
                EXPECT_NEAR(Interpolate(static_cast<float>(t), s, e, shape), s + (e - s) * ExactShape(shape, t),
                    tolerance * span + 1e-6)
                    << "shape " << shape << " t " << t;
        }
        // 0/8, 1/7 and 2/6 mirror each other; 3, 4 and 5 are their own mirrors.
        const uint32_t mirror = shape >= 3 && shape <= 5 ? shape : MirrorCurve(shape);
        for (double t = 0.0; t <= 1.0; t += 0.1)
            EXPECT_NEAR(Interpolate(static_cast<float>(t), 0, 1, shape),
                1 - Interpolate(static_cast<float>(1 - t), 0, 1, mirror), 2e-3)
                << shape;
    }
    EXPECT_FLOAT_EQ(Interpolate(0.0f, 0, 1, 5), 0.00069670216f);
    EXPECT_NEAR(Interpolate(1.0f, 0, 1, 5), 1.0006967f, 1e-6);
    EXPECT_NEAR(Interpolate(0.5f, 0, 1, 3), 0.5f, 1e-6);
    EXPECT_NEAR(Interpolate(0.25f, 0, 1, 3), 0.35355f, 1e-5);
    EXPECT_EQ(Interpolate(0.5f, 3, 9, 9), 0.0f);
    EXPECT_EQ(Interpolate(0.5f, 3, 9, 12), 0.0f);
}

TEST(SeDbConversion, KnownValuesAndLimits)
{
    // The power polynomial is good to about 0.3 percent.
    EXPECT_NEAR(DbToLinear(0.0f), 1.0f, 3e-3);
    EXPECT_NEAR(DbToLinear(-6.0206f), 0.5f, 1.5e-3);
    EXPECT_NEAR(DbToLinear(20.0f), 10.0f, 3e-2);
    EXPECT_NEAR(DbToLinear(-40.0f), 0.01f, 3e-5);
    EXPECT_EQ(DbToLinear(-800.0f), 0.0f);
    EXPECT_EQ(DbToLinear(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(FastPow10(-37.5f), 0.0f);
    EXPECT_GT(FastPow10(-37.0f), 0.0f);
    // Past the largest float exponent the result stays the largest positive value, not garbage.
    EXPECT_GT(FastPow10(40.0f), 1e38f);
    EXPECT_GT(DbToLinear(1000.0f), 1e38f);

    EXPECT_NEAR(LinearToDb(1.0f), 0.0f, 1e-4);
    EXPECT_NEAR(LinearToDb(0.5f), -6.0206f, 1e-3);
    EXPECT_NEAR(LinearToDb(10.0f), 20.0f, 1e-2);
    EXPECT_NEAR(LinearToDb(0.0f), -764.6f, 0.1f);
    for (float db = -96.0f; db <= 24.0f; db += 3.0f)
        EXPECT_NEAR(LinearToDb(DbToLinear(db)), db, 0.04f) << db;
}

TEST_F(CurveTest, GraphCurveWalksSegments)
{
    const SeGraphPoint linear[] = {{0, 0, SeCurveInterpolation_Linear}, {10, 100, SeCurveInterpolation_Linear}};
    CSeGraphCurve curve;
    ASSERT_EQ(curve.Set(linear, 2, SeCurveScaling_None), SE_Success);
    const float cases[][2] = {{5, 50}, {-3, 0}, {20, 100}, {10, 100}, {0, 0}, {2.5f, 25}};
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(curve.Evaluate(c[0]), c[1]) << c[0];

    const SeGraphPoint mixed[] = {{0, 10, SeCurveInterpolation_Constant}, {1, 20, SeCurveInterpolation_Exp3},
        {3, 0, SeCurveInterpolation_Linear}, {4, 5, 4}};
    ASSERT_EQ(curve.Set(mixed, 4, SeCurveScaling_None), SE_Success);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.99f), 10.0f); // constant segment keeps its left value
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 20.0f); // on a point: that point's y
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 20.0f - 20.0f / 8); // cubic, slow start at t = 0.5
    uint32_t hint = 0;
    EXPECT_FLOAT_EQ(curve.Evaluate(3.5f, hint), 2.5f);
    EXPECT_EQ(hint, 2u);
    hint = 7;
    EXPECT_FLOAT_EQ(curve.Evaluate(3.5f, hint), 3.5f); // a hint past the points gives x itself

    const SeGraphPoint single[] = {{4, -7, SeCurveInterpolation_Linear}};
    ASSERT_EQ(curve.Set(single, 1, SeCurveScaling_None), SE_Success);
    EXPECT_FLOAT_EQ(curve.Evaluate(100.0f), -7.0f);
}

TEST_F(CurveTest, GraphCurveScalingAndEmptyCurves)
{
    CSeGraphCurve empty;
    EXPECT_FLOAT_EQ(empty.Evaluate(0.25f), 0.25f);
    EXPECT_EQ(empty.Set(nullptr, 3, SeCurveScaling_None), SE_InvalidParameter);
    const SeGraphPoint point{0, 0, 4};
    EXPECT_EQ(empty.Set(&point, 0, SeCurveScaling_None), SE_InvalidParameter);
    EXPECT_EQ(empty.Count(), 0u);

    // Empty curves pass their input through the scaling.
    const SeGraphPoint identity[] = {{-2, -2, SeCurveInterpolation_Linear}, {2, 2, SeCurveInterpolation_Linear}};
    CSeGraphCurve db;
    ASSERT_EQ(db.Set(identity, 2, SeCurveScaling_OffsetToDb), SE_Success);
    const float dbCases[][2] = {
        {-0.5f, -6.0206f}, {0.5f, 6.0206f}, {-1.0f, -4096.0f}, {1.0f, 4096.0f}, {-1.5f, -4096.0f}, {0.0f, 0.0f}};
    for (auto& c : dbCases)
        EXPECT_NEAR(db.Evaluate(c[0]), c[1], 2e-3) << c[0];

    CSeGraphCurve power;
    ASSERT_EQ(power.Set(identity, 2, SeCurveScaling_Exponent), SE_Success);
    EXPECT_NEAR(power.Evaluate(1.0f), 10.0f, 3e-2);
    EXPECT_NEAR(power.Evaluate(-2.0f), 0.01f, 3e-5);
    power.Unset();
    EXPECT_EQ(power.Evaluate(-40.0f), 0.0f);
    EXPECT_NEAR(power.Evaluate(2.0f), 100.0f, 0.3f);
}

TEST_F(CurveTest, SwitchCurvesEvaluateStateIds)
{
    const uint32_t high = 0xFFFFFFF0u;
    const uint8_t records[] = {
        0, 0, 0, 0, 10, 0, 0, 0, 9, 0, 0, 0, // x 0: state 10, constant
        0, 0, 0x80, 0x3F, 100, 0, 0, 0, 4, 0, 0, 0, // x 1: state 100, linear
        0, 0, 0, 0x40, 0xF0, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, // x 2: state 0xFFFFFFF0
    };
    CSeGraphCurve curve;
    ASSERT_EQ(curve.SetFromBytes(records, 3, SeCurveScaling_None), SE_Success);
    EXPECT_EQ(curve.EvaluateInteger(-1.0f), 10u);
    EXPECT_EQ(curve.EvaluateInteger(0.7f), 10u);
    EXPECT_EQ(curve.EvaluateInteger(1.0f), 100u);
    EXPECT_EQ(curve.EvaluateInteger(2.0f), high);
    EXPECT_EQ(curve.EvaluateInteger(9.0f), high);
    uint32_t middle = curve.EvaluateInteger(1.5f);
    EXPECT_GT(middle, 100u);
    EXPECT_LT(middle, high);
    EXPECT_EQ(std::bit_cast<uint32_t>(curve.Points()[2].y), high);
}

TEST_F(CurveTest, CurveSetFailsCleanlyWhenMemoryRunsOut)
{
    SeMemPoolId big = g_DefaultPoolId;
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 3208 + 24, 1, SeMallocAlloc);
    ASSERT_GE(g_DefaultPoolId, 0);
    SeGraphPoint points[4] = {{0, 0, 4}, {1, 1, 4}, {2, 2, 4}, {3, 3, 4}};
    {
        CSeGraphCurve curve;
        ASSERT_EQ(curve.Set(points, 2, SeCurveScaling_None), SE_Success);
        EXPECT_EQ(curve.Set(points, 4, SeCurveScaling_None), SE_InsufficientMemory);
        EXPECT_EQ(curve.Count(), 0u);
        EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), 7.0f);

        CSeGraphCurve moved(std::move(curve));
        ASSERT_EQ(moved.Set(points, 1, SeCurveScaling_None), SE_Success);
        curve = std::move(moved);
        EXPECT_EQ(curve.Count(), 1u);
    }
    MemoryMgr::DestroyPool(g_DefaultPoolId);
    g_DefaultPoolId = big;
}
