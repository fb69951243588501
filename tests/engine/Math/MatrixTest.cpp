#include "Math/Matrix.h"
#include "Math/Quaternion.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace Orlavane;
using MathTest::kPi;
using MathTest::MatrixNear;
using MathTest::Translation;
using MathTest::VectorNear;

namespace {

// A rigid transform with uneven scale: the kind of matrix the engine inverts most.
Matrix ScaledTransform()
{
    return Matrix::Scale(2.0f, 0.5f, 3.0f) * Matrix::RotationAxis(Vector(1.0f, 2.0f, 3.0f, 0.0f), 0.7f)
        * Translation(10.0f, -4.0f, 2.5f);
}

Matrix General()
{
    return Matrix(Vector(4.0f, 7.0f, 2.0f, 1.0f), Vector(3.0f, 6.0f, 1.0f, 0.0f), Vector(2.0f, 5.0f, 3.0f, 2.0f),
        Vector(1.0f, 0.0f, 2.0f, 5.0f));
}

}

TEST(Matrix, DefaultIsZeroAndIdentityIsExact)
{
    const Matrix zero;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(zero[row], Vector::s_zero);
    }
    EXPECT_FALSE(zero.IsIdentity());
    EXPECT_TRUE(Matrix::Identity().IsIdentity());

    Matrix nearly = Matrix::Identity();
    nearly.m_2.z = 1.0f + 1e-7f;
    EXPECT_FALSE(nearly.IsIdentity());
    nearly = Matrix::Identity();
    nearly.m_3.x = -0.0f; // -0 equals 0 as a float
    EXPECT_TRUE(nearly.IsIdentity());
}

TEST(Matrix, MultiplyAppliesLeftOperandFirst)
{
    // Scale then move: the point (1, 0, 0) becomes (2, 0, 0), then (3, 2, 3).
    const Matrix scaleThenMove = Matrix::Scale(2.0f, 2.0f, 2.0f) * Translation(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Vector(1.0f, 0.0f, 0.0f, 1.0f) * scaleThenMove, Vector(3.0f, 2.0f, 3.0f, 1.0f));
    const Matrix moveThenScale = Translation(1.0f, 2.0f, 3.0f) * Matrix::Scale(2.0f, 2.0f, 2.0f);
    EXPECT_EQ(Vector(1.0f, 0.0f, 0.0f, 1.0f) * moveThenScale, Vector(4.0f, 4.0f, 6.0f, 1.0f));

    // A product worked by hand: row i of the result is row i of the left times the right.
    const Matrix left(Vector(1, 2, 0, 0), Vector(0, 1, 0, 0), Vector(0, 0, 1, 0), Vector(0, 0, 0, 1));
    const Matrix right(Vector(1, 0, 0, 0), Vector(3, 1, 0, 0), Vector(0, 0, 2, 0), Vector(0, 0, 0, 1));
    const Matrix expected(Vector(7, 2, 0, 0), Vector(3, 1, 0, 0), Vector(0, 0, 2, 0), Vector(0, 0, 0, 1));
    Matrix out;
    Matrix::Multiply(out, left, right);
    EXPECT_EQ(out, expected);

    Matrix set = General();
    set.SetProduct(left, right);
    EXPECT_EQ(set, expected);
}

TEST(Matrix, MultiplyByIdentityOnEitherSideKeepsTheOperand)
{
    for (const Matrix& m : {General(), ScaledTransform(), Matrix()}) {
        EXPECT_EQ(m * Matrix::Identity(), m);
        EXPECT_EQ(Matrix::Identity() * m, m);
    }
}

TEST(Matrix, ProductMayBeWrittenOverEitherOperand)
{
    const Matrix a = General();
    const Matrix b = ScaledTransform();
    const Matrix expected = a * b;

    Matrix overLeft = a;
    Matrix::Multiply(overLeft, overLeft, b);
    EXPECT_EQ(overLeft, expected);

    Matrix overRight = b;
    Matrix::Multiply(overRight, a, overRight);
    EXPECT_EQ(overRight, expected);

    Matrix same = a;
    same.SetProduct(same, same);
    EXPECT_EQ(same, a * a);
}

TEST(Matrix, TransformVectorUsesAllFourLanes)
{
    const Matrix move = Translation(1.0f, 2.0f, 3.0f);
    struct Case {
        Vector in;
        Vector out;
    };
    const Case cases[] = {
        {Vector(0, 0, 0, 1), Vector(1, 2, 3, 1)}, {Vector(5, 6, 7, 1), Vector(6, 8, 10, 1)},
        {Vector(5, 6, 7, 0), Vector(5, 6, 7, 0)}, // a direction ignores the translation
        {Vector(0, 0, 0, 2), Vector(2, 4, 6, 2)}, // no division by w
    };
    for (const Case& c : cases) {
        Vector out;
        Matrix::TransformVector(out, c.in, move);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Matrix, TransposeSwapsRowsAndColumns)
{
    const Matrix m(Vector(1, 2, 3, 4), Vector(5, 6, 7, 8), Vector(9, 10, 11, 12), Vector(13, 14, 15, 16));
    const Matrix expected(Vector(1, 5, 9, 13), Vector(2, 6, 10, 14), Vector(3, 7, 11, 15), Vector(4, 8, 12, 16));
    Matrix out;
    Matrix::Transpose(out, m);
    EXPECT_EQ(out, expected);
    Matrix inPlace = m;
    Matrix::Transpose(inPlace, inPlace);
    EXPECT_EQ(inPlace, expected);
}

TEST(Matrix, ScaleIsDiagonalWithOneInTheCorner)
{
    const Matrix s = Matrix::Scale(2.0f, 3.0f, 4.0f);
    EXPECT_EQ(s, Matrix(Vector(2, 0, 0, 0), Vector(0, 3, 0, 0), Vector(0, 0, 4, 0), Vector(0, 0, 0, 1)));
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    const std::vector<Matrix> cases = {
        Matrix::Identity(),
        Translation(1.0f, -2.0f, 300.0f),
        Matrix::Scale(0.01f, 100.0f, 4.0f),
        Matrix::RotationAxis(Vector(0, 0, 1, 0), 1.2f),
        ScaledTransform(),
        General(),
        Matrix::PerspectiveFovRH(kPi / 3.0f, 16.0f / 9.0f, 0.5f, 1000.0f),
    };
    for (const Matrix& m : cases) {
        Matrix inverse;
        ASSERT_TRUE(Matrix::Inverse(inverse, m));
        EXPECT_TRUE(MatrixNear(inverse * m, Matrix::Identity(), 1e-4f));
        EXPECT_TRUE(MatrixNear(m * inverse, Matrix::Identity(), 1e-4f));
        EXPECT_EQ(Matrix::Inverse(m), inverse);
    }

    // Known inverses, checked element by element.
    EXPECT_TRUE(MatrixNear(Matrix::Inverse(Translation(1, 2, 3)), Translation(-1, -2, -3)));
    EXPECT_TRUE(MatrixNear(Matrix::Inverse(Matrix::Scale(2, 4, 8)), Matrix::Scale(0.5f, 0.25f, 0.125f)));
    Matrix transposed;
    const Matrix rotation = Matrix::RotationAxis(Vector(1, 1, 0, 0), 0.4f);
    Matrix::Transpose(transposed, rotation);
    EXPECT_TRUE(MatrixNear(Matrix::Inverse(rotation), transposed));
}

TEST(Matrix, InverseMayBeWrittenOverItsInput)
{
    Matrix m = ScaledTransform();
    const Matrix expected = Matrix::Inverse(m);
    ASSERT_TRUE(Matrix::Inverse(m, m));
    EXPECT_EQ(m, expected);
}

TEST(Matrix, SingularInverseFailsAndLeavesTheOutputUnchanged)
{
    const std::vector<Matrix> singular = {
        Matrix(),
        Matrix(Vector::s_zero, Vector::s_zero, Vector::s_zero, Vector::s_unitW), // a flat inertia tensor
        Matrix(Vector(1, 2, 3, 4), Vector(2, 4, 6, 8), Vector(0, 1, 0, 0), Vector(0, 0, 0, 1)),
        Matrix::Scale(1.0f, 0.0f, 1.0f),
    };
    for (const Matrix& m : singular) {
        Matrix out = General();
        EXPECT_FALSE(Matrix::Inverse(out, m));
        EXPECT_EQ(out, General());
        EXPECT_EQ(Matrix::Inverse(m), Matrix());

        // Inverting in place keeps the matrix as it was.
        Matrix inPlace = m;
        EXPECT_FALSE(Matrix::Inverse(inPlace, inPlace));
        EXPECT_EQ(inPlace, m);
    }
}

TEST(Matrix, RotationAxisTurnsCounterClockwiseSeenFromTheTip)
{
    struct Case {
        Vector axis;
        float angle;
        Vector in;
        Vector out;
    };
    const Case cases[] = {
        {Vector(0, 0, 1, 0), kPi / 2, Vector(1, 0, 0, 0), Vector(0, 1, 0, 0)},
        {Vector(0, 0, 1, 0), kPi / 2, Vector(0, 1, 0, 0), Vector(-1, 0, 0, 0)},
        {Vector(1, 0, 0, 0), kPi / 2, Vector(0, 1, 0, 0), Vector(0, 0, 1, 0)},
        {Vector(0, 1, 0, 0), kPi / 2, Vector(0, 0, 1, 0), Vector(1, 0, 0, 0)},
        {Vector(0, 0, -1, 0), kPi / 2, Vector(1, 0, 0, 0), Vector(0, -1, 0, 0)},
        {Vector(0, 0, 5, 7), kPi / 2, Vector(1, 0, 0, 1), Vector(0, 1, 0, 1)}, // length and w of the axis ignored
        {Vector(1, 1, 1, 0), 2 * kPi / 3, Vector(1, 0, 0, 0), Vector(0, 1, 0, 0)},
        {Vector(0, 0, 1, 0), kPi, Vector(1, 2, 3, 1), Vector(-1, -2, 3, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VectorNear(c.in * Matrix::RotationAxis(c.axis, c.angle), c.out))
            << c.axis.x << c.axis.y << c.axis.z;
    }
}

TEST(Matrix, RotationAxisIsARotationAndTurnsAddUp)
{
    const Vector axis(0.3f, -0.5f, 0.8f, 0.0f);
    const Matrix r = Matrix::RotationAxis(axis, 0.9f);
    Matrix transposed;
    Matrix::Transpose(transposed, r);
    EXPECT_TRUE(MatrixNear(r * transposed, Matrix::Identity()));
    EXPECT_EQ(r.m_3, Vector::s_unitW);
    EXPECT_NEAR(Dot3(Cross(r.m_0, r.m_1), r.m_2), 1.0f, 1e-5f); // right-handed: no mirror

    EXPECT_TRUE(MatrixNear(Matrix::RotationAxis(axis, 0.25f) * Matrix::RotationAxis(axis, 0.65f), r));
    EXPECT_TRUE(MatrixNear(r * Matrix::RotationAxis(axis, -0.9f), Matrix::Identity()));
    EXPECT_TRUE(VectorNear(axis * r, axis)); // the axis itself stays put

    EXPECT_TRUE(Matrix::RotationAxis(Vector::s_zero, 1.0f).IsIdentity());
}

// The turn about +Z skips the general turn's normalisation and its zero terms; every bit must still
// match, signed zeros and NaN included, as the first-person look is checked against the camera's.
TEST(Matrix, RotationZMatchesRotationAxisAboutZBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float angles[] = {0.0f, -0.0f, 1e-30f, -1e-30f, std::numeric_limits<float>::denorm_min(), 0.003f, -0.0015f,
        0.5f, kPi / 2.0f, -kPi / 2.0f, kPi, -kPi, 2.0f * kPi, 3.0f, -4.0f, 1e6f, -3e7f, 1e30f,
        std::numeric_limits<float>::max(), inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (float angle : angles) {
        const Matrix fast = Matrix::RotationZ(angle);
        const Matrix general = Matrix::RotationAxis(Vector(0.0f, 0.0f, 1.0f, 0.0f), angle);
        EXPECT_EQ(std::memcmp(&fast, &general, sizeof(Matrix)), 0) << angle;
    }
    // Many angles across a few turns, with their negatives.
    for (int i = 0; i < 4000; ++i) {
        const float angle = (i % 2 ? -1.0f : 1.0f) * static_cast<float>(i) * 0.00731f;
        const Matrix fast = Matrix::RotationZ(angle);
        const Matrix general = Matrix::RotationAxis(Vector(0.0f, 0.0f, 1.0f, 0.0f), angle);
        ASSERT_EQ(std::memcmp(&fast, &general, sizeof(Matrix)), 0) << angle;
    }
}

TEST(Matrix, RotationQuaternionMatchesRotationAxis)
{
    struct Case {
        Vector axis;
        float angle;
    };
    const Case cases[] = {
        {Vector(0, 0, 1, 0), kPi / 2},
        {Vector(1, 0, 0, 0), -0.3f},
        {Vector(0, 1, 0, 0), kPi},
        {Vector(1, 2, 3, 0), 2.0f},
        {Vector(-1, 0.5f, 0, 0), 5.5f},
        {Vector(0, 0, 1, 0), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MatrixNear(
            Matrix::RotationQuaternion(MathTest::AxisAngle(c.axis, c.angle)), Matrix::RotationAxis(c.axis, c.angle)));
    }
    EXPECT_TRUE(Matrix::RotationQuaternion(Quaternion(0, 0, 0, 1)).IsIdentity());
}

TEST(Matrix, PerspectiveFovRHMapsNearToZeroAndFarToOne)
{
    const float aspect = 1280.0f / 720.0f;
    const float nearZ = 0.5f;
    const float farZ = 1000.0f;
    const Matrix p = Matrix::PerspectiveFovRH(kPi / 3.0f, aspect, nearZ, farZ);
    const float s = 1.0f / std::tan(kPi / 6.0f);
    EXPECT_TRUE(MatrixNear(p,
        Matrix(Vector(s / aspect, 0, 0, 0), Vector(0, s, 0, 0), Vector(0, 0, farZ / (nearZ - farZ), -1),
            Vector(0, 0, nearZ * farZ / (nearZ - farZ), 0))));

    // The view looks down -Z: depth after the divide by w runs from 0 at the near plane to 1 at
    // the far one, and the edges of the field of view land on x = 1 and y = 1.
    const auto device = [&p](const Vector& view) {
        const Vector clip = view * p;
        return clip / clip.w;
    };
    EXPECT_NEAR(device(Vector(0, 0, -nearZ, 1)).z, 0.0f, 1e-6f);
    EXPECT_NEAR(device(Vector(0, 0, -farZ, 1)).z, 1.0f, 1e-6f);
    EXPECT_NEAR(device(Vector(0, 0, -10.0f, 1)).z, farZ * (10.0f - nearZ) / (10.0f * (farZ - nearZ)), 1e-6f);
    const float top = std::tan(kPi / 6.0f);
    EXPECT_NEAR(device(Vector(0, top * 10.0f, -10.0f, 1)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(device(Vector(top * aspect * 4.0f, 0, -4.0f, 1)).x, 1.0f, 1e-5f);
}
