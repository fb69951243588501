#include "Math/Matrix.h"

#include "Math/Quaternion.h"

#include <cmath>

namespace Orlavane {

bool Matrix::IsIdentity() const
{
    return *this == s_identity;
}

void Matrix::Transpose(Matrix& out, const Matrix& m)
{
    Matrix t;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            t[row][column] = m[column][row];
        }
    }
    out = t;
}

Matrix Matrix::Scale(float x, float y, float z)
{
    return Matrix(
        Vector(x, 0.0f, 0.0f, 0.0f), Vector(0.0f, y, 0.0f, 0.0f), Vector(0.0f, 0.0f, z, 0.0f), Vector::s_unitW);
}

Matrix Matrix::Inverse(const Matrix& m)
{
    Matrix out;
    Inverse(out, m);
    return out;
}

// Adjugate over determinant, with the 2 by 2 minors of the upper and lower row pairs shared
// between the cofactors. Worked in double: the matrices inverted are transforms whose scale
// may be large or small, and the extra width costs little here.
bool Matrix::Inverse(Matrix& out, const Matrix& m)
{
    double a[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[row][column];
        }
    }

    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];

    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    const double determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (determinant == 0.0 || !std::isfinite(determinant)) {
        return false;
    }
    const double r = 1.0 / determinant;

    const double inverse[4][4] = {
        {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * r, (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * r,
            (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * r, (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * r},
        {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * r, (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * r,
            (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * r, (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * r},
        {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * r, (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * r,
            (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * r, (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * r},
        {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * r, (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * r,
            (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * r, (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * r},
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[row][column] = static_cast<float>(inverse[row][column]);
        }
    }
    return true;
}

Matrix Matrix::RotationQuaternion(const Quaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix(Vector(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f),
        Vector(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f),
        Vector(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f), Vector::s_unitW);
}

Matrix Matrix::PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float depth = nearZ - farZ;
    return Matrix(Vector(xScale, 0.0f, 0.0f, 0.0f), Vector(0.0f, yScale, 0.0f, 0.0f),
        Vector(0.0f, 0.0f, farZ / depth, -1.0f), Vector(0.0f, 0.0f, nearZ * farZ / depth, 0.0f));
}

}
