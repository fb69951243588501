#pragma once
// Rotation quaternion (x, y, z) = axis × sin(angle / 2), w = cos(angle / 2).
#include "Meta/MetaOf.h"

namespace Orlavane {

struct Matrix;

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // The quaternion of a pure rotation matrix (rows of Matrix::RotationQuaternion's convention);
    // the fourth row and column are ignored.
    static Quaternion FromMatrix(const Matrix& m);

    // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc: when the two lie
    // in opposite hemispheres b's negation, the same rotation, is the end point.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
};

// Reflected as plain data (registered in MathMeta.cpp).
LF_META_DECLARE(Quaternion)

}
