#pragma once
// Rebuilding a turned frame around a given up: the camera keeps its view upright with it, and the
// first-person look rebuilds its turn the same way.
#include "Math/Matrix.h"
#include "Math/Vector.h"

#include <cmath>

namespace Orlavane {

// v over its length when that is a positive number, else false.
inline bool Normalized(const Vector& v, Vector& out)
{
    const float length = Length(v);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    out = v / length;
    return true;
}

// The rotation with rows x, y, z around the backward row and up, the fourth row kept; false when
// the two are parallel (or either has no length), which gives no right vector. The rebuild reads
// no other row, so a caller may make only these two.
inline bool Orthonormalized(const Vector& backward, const Vector& fourth, const Vector& up, Matrix& out)
{
    Vector z;
    Vector x;
    Vector y;
    if (!Normalized(backward, z) || !Normalized(Cross(up, z), x) || !Normalized(Cross(z, x), y))
        return false;
    out = Matrix(x, y, z, fourth);
    return true;
}

// The same rebuild of rotation's backward and fourth rows.
inline bool Orthonormalized(const Matrix& rotation, const Vector& up, Matrix& out)
{
    return Orthonormalized(rotation.m_2, rotation.m_3, up, out);
}

}
