#pragma once
// Tolerant comparisons of vectors and matrices for the math tests.
#include "Math/Matrix.h"
#include "Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace MathTest {

inline ::testing::AssertionResult VectorNear(
    const Orlavane::Vector& actual, const Orlavane::Vector& expected, float tolerance = 1e-5f)
{
    for (int lane = 0; lane < 4; ++lane) {
        if (!(std::fabs(actual[lane] - expected[lane]) <= tolerance)) {
            return ::testing::AssertionFailure()
                << "lane " << lane << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                << ") vs (" << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(
    const Orlavane::Matrix& actual, const Orlavane::Matrix& expected, float tolerance = 1e-5f)
{
    for (int row = 0; row < 4; ++row) {
        ::testing::AssertionResult result = VectorNear(actual[row], expected[row], tolerance);
        if (!result) {
            return ::testing::AssertionFailure() << "row " << row << ", " << result.message();
        }
    }
    return ::testing::AssertionSuccess();
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(
    const Orlavane::Quaternion& actual, const Orlavane::Quaternion& expected, float tolerance = 1e-5f)
{
    const Orlavane::Vector a(actual.x, actual.y, actual.z, actual.w);
    const Orlavane::Vector e(expected.x, expected.y, expected.z, expected.w);
    if (VectorNear(a, e, tolerance) || VectorNear(a, -e, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << VectorNear(a, e, tolerance).message();
}

inline Orlavane::Matrix Translation(float x, float y, float z)
{
    Orlavane::Matrix m = Orlavane::Matrix::Identity();
    m.m_3 = Orlavane::Vector(x, y, z, 1.0f);
    return m;
}

inline Orlavane::Quaternion AxisAngle(Orlavane::Vector axis, float angle)
{
    axis = axis / Orlavane::Length3(axis);
    const float s = std::sin(angle * 0.5f);
    return Orlavane::Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

inline constexpr float kPi = 3.14159265358979f;

}
