#pragma once
// 4 by 4 float matrix in the row-vector convention: a point p is transformed as p × M, so in
// A × B the transformation A applies first and a translation sits in the fourth row.
#include "Math/Vector.h"
#include "Meta/MetaOf.h"

#include <cmath>

namespace Orlavane {

struct Quaternion;

struct alignas(16) Matrix {
    Vector m_0; // first row
    Vector m_1;
    Vector m_2;
    Vector m_3; // translation row of an affine transform

    // The zero matrix, not the identity.
    constexpr Matrix() = default;
    constexpr Matrix(const Vector& row0, const Vector& row1, const Vector& row2, const Vector& row3)
        : m_0(row0), m_1(row1), m_2(row2), m_3(row3)
    {
    }

    // Row 0 is m_0; the index must lie in 0..3.
    constexpr Vector& operator[](int row) { return this->*s_rows[row]; }
    constexpr const Vector& operator[](int row) const { return this->*s_rows[row]; }

    static Matrix Identity();
    // Exact float comparison with the identity.
    bool IsIdentity() const;

    // out = left × right. Any of the three may be the same matrix.
    static void Multiply(Matrix& out, const Matrix& left, const Matrix& right);
    // This matrix becomes left × right.
    void SetProduct(const Matrix& left, const Matrix& right);
    // out = v × M over all four components, with no division by w.
    static void TransformVector(Vector& out, const Vector& v, const Matrix& m);
    static void Transpose(Matrix& out, const Matrix& m);

    // diag(x, y, z, 1).
    static Matrix Scale(float x, float y, float z);

    // The inverse of m, or the zero matrix when m is singular.
    static Matrix Inverse(const Matrix& m);
    // Writes the inverse of m to out and returns true; a singular m returns false and leaves out
    // untouched. out may be m itself.
    static bool Inverse(Matrix& out, const Matrix& m);

    // Turn by angle radians about axis (x, y, z; w ignored, any non-zero length): positive angles
    // turn counter-clockwise seen from the axis tip, so a quarter turn about +Z takes +X to +Y.
    // A zero axis gives the identity.
    static Matrix RotationAxis(const Vector& axis, float angle);
    // RotationAxis about +Z, bit for bit, without the axis's normalisation: the first-person look
    // turns about the world's up every frame.
    static Matrix RotationZ(float angle);
    // The rotation of a unit quaternion; the same turn as RotationAxis of its axis and angle.
    static Matrix RotationQuaternion(const Quaternion& q);

    // Right-handed perspective projection for row vectors: vertical field of view fovY radians,
    // aspect width / height, view depth mapped from near (0) to far (1).
    static Matrix PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ);

    static const Matrix s_identity;

private:
    static constexpr Vector Matrix::*s_rows[4] = {&Matrix::m_0, &Matrix::m_1, &Matrix::m_2, &Matrix::m_3};
};

inline constexpr Matrix Matrix::s_identity{Vector::s_unitX, Vector::s_unitY, Vector::s_unitZ, Vector::s_unitW};

inline Matrix Matrix::Identity()
{
    return s_identity;
}

// Inline: the first-person look builds a turn about its right axis every frame.
inline Matrix Matrix::RotationAxis(const Vector& axis, float angle)
{
    const float length = Length3(axis);
    if (length == 0.0f) {
        return s_identity;
    }
    const float x = axis.x / length;
    const float y = axis.y / length;
    const float z = axis.z / length;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;

    // The transpose of the column-vector form, as rows are multiplied from the left.
    return Matrix(Vector(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0.0f),
        Vector(t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0.0f),
        Vector(t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0.0f), Vector::s_unitW);
}

inline Matrix Matrix::RotationZ(float angle)
{
    // Both before the test below, where the compiler finds them with one call.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Not a number in the cosine fills every entry of the general turn with it.
    if (!std::isfinite(angle)) {
        return RotationAxis(Vector::s_unitZ, angle);
    }
    // The general entries with x = y = 0 and z = 1: every term with t = 1 - c (in [0, 2]) times x
    // or y is +0, and the sums with +0 are kept, as they turn a sine of -0 into +0.
    return Matrix(Vector(0.0f + c, 0.0f + s, 0.0f, 0.0f), Vector(0.0f - s, 0.0f + c, 0.0f, 0.0f),
        Vector(0.0f, 0.0f, (1.0f - c) + c, 0.0f), Vector::s_unitW);
}

// Each output row is one multiply-add chain of the left row's lanes over the right rows.
inline void Matrix::Multiply(Matrix& out, const Matrix& left, const Matrix& right)
{
    Matrix product;
    for (int row = 0; row < 4; ++row) {
        const Vector& l = left[row];
        product[row] = right.m_0 * l.x + right.m_1 * l.y + right.m_2 * l.z + right.m_3 * l.w;
    }
    out = product;
}

inline void Matrix::SetProduct(const Matrix& left, const Matrix& right)
{
    Multiply(*this, left, right);
}

inline void Matrix::TransformVector(Vector& out, const Vector& v, const Matrix& m)
{
    out = m.m_0 * v.x + m.m_1 * v.y + m.m_2 * v.z + m.m_3 * v.w;
}

inline Matrix operator*(const Matrix& left, const Matrix& right)
{
    Matrix out;
    Matrix::Multiply(out, left, right);
    return out;
}

inline Vector operator*(const Vector& v, const Matrix& m)
{
    Vector out;
    Matrix::TransformVector(out, v, m);
    return out;
}

constexpr bool operator==(const Matrix& a, const Matrix& b)
{
    return a.m_0 == b.m_0 && a.m_1 == b.m_1 && a.m_2 == b.m_2 && a.m_3 == b.m_3;
}

// Reflected as plain data (registered in MathMeta.cpp).
LF_META_DECLARE(Matrix)

}
