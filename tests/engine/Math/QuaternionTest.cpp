#include "Math/Matrix.h"
#include "Math/Quaternion.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Orlavane;
using MathTest::AxisAngle;
using MathTest::kPi;
using MathTest::MatrixNear;
using MathTest::SameRotation;

namespace {

struct Turn {
    const char* name;
    Vector axis;
    float angle;
};

// Small turns take the positive-trace path; half turns and near half turns about each axis take
// the paths led by x, y and z.
const Turn kTurns[] = {
    {"none", Vector(0, 0, 1, 0), 0.0f},
    {"small about z", Vector(0, 0, 1, 0), 0.4f},
    {"general", Vector(1, -2, 0.5f, 0), 1.3f},
    {"negative", Vector(0.2f, 0.9f, -0.4f, 0), -2.2f},
    {"half turn about x", Vector(1, 0, 0, 0), kPi},
    {"half turn about y", Vector(0, 1, 0, 0), kPi},
    {"half turn about z", Vector(0, 0, 1, 0), kPi},
    {"near half turn led by x", Vector(1, 0.2f, 0.1f, 0), 3.0f},
    {"near half turn led by y", Vector(0.1f, -1, 0.3f, 0), 2.9f},
    {"near half turn led by z", Vector(-0.3f, 0.2f, 1, 0), 3.1f},
    {"half turn about a diagonal", Vector(1, 1, 0, 0), kPi},
};

}

TEST(Quaternion, FromMatrixRoundTripsOnEveryBranch)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.name);
        const Matrix m = Matrix::RotationAxis(turn.axis, turn.angle);
        const Quaternion q = Quaternion::FromMatrix(m);
        EXPECT_TRUE(SameRotation(q, AxisAngle(turn.axis, turn.angle)));
        EXPECT_TRUE(MatrixNear(Matrix::RotationQuaternion(q), m));
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
}

TEST(Quaternion, FromMatrixIgnoresTheTranslationRow)
{
    Matrix m = Matrix::RotationAxis(Vector(0, 0, 1, 0), 0.5f);
    m.m_3 = Vector(7, 8, 9, 1);
    EXPECT_TRUE(SameRotation(Quaternion::FromMatrix(m), AxisAngle(Vector(0, 0, 1, 0), 0.5f)));
}

TEST(Quaternion, SlerpEndpointsAndMidpoint)
{
    const Vector up(0, 0, 1, 0);
    const Quaternion a = AxisAngle(up, 0.2f);
    const Quaternion b = AxisAngle(up, 1.8f);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.0f), a, 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f), b, 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), AxisAngle(up, 1.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), AxisAngle(up, 0.6f)));

    // Two different axes: the midpoint is the halfway turn along the great arc, of unit length.
    const Quaternion c = AxisAngle(Vector(1, 0, 0, 0), kPi / 2);
    const Quaternion mid = Quaternion::Slerp(Quaternion(0, 0, 0, 1), c, 0.5f);
    EXPECT_TRUE(SameRotation(mid, AxisAngle(Vector(1, 0, 0, 0), kPi / 4)));
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    const Vector up(0, 0, 1, 0);
    const Quaternion a = AxisAngle(up, 0.0f);
    // 350 degrees is stored with a negative w: the same rotation as -10 degrees.
    const Quaternion b = AxisAngle(up, 350.0f * kPi / 180.0f);
    ASSERT_LT(b.w, 0.0f);
    const Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
    EXPECT_TRUE(SameRotation(mid, AxisAngle(up, -5.0f * kPi / 180.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f), b));
}

TEST(Quaternion, SlerpOfNearlyEqualRotationsStaysFinite)
{
    const Vector axis(0.3f, 0.4f, 0.5f, 0);
    const Quaternion a = AxisAngle(axis, 1.0f);
    for (const Quaternion& b : {a, AxisAngle(axis, 1.00001f), Quaternion(-a.x, -a.y, -a.z, -a.w)}) {
        const Quaternion q = Quaternion::Slerp(a, b, 0.3f);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_TRUE(SameRotation(q, a, 1e-4f));
    }
}

// The interpolation of two rotation matrices that timelines, rails and portals perform.
TEST(Quaternion, MatrixInterpolationThroughQuaternions)
{
    const Vector axis(1, 2, -1, 0);
    const Matrix from = Matrix::RotationAxis(axis, -0.6f);
    const Matrix to = Matrix::RotationAxis(axis, 2.4f);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const Matrix between =
            Matrix::RotationQuaternion(Quaternion::Slerp(Quaternion::FromMatrix(from), Quaternion::FromMatrix(to), t));
        EXPECT_TRUE(MatrixNear(between, Matrix::RotationAxis(axis, -0.6f + 3.0f * t), 1e-5f)) << t;
    }
}
