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

// The rotation with rows x, y, z around rotation's backward row and up, its fourth row kept;
// false when the two are parallel (or either has no length), which gives no right vector.
inline bool Orthonormalized(const Matrix& rotation, const Vector& up, Matrix& out)
{
    Vector z;
    Vector x;
    Vector y;
    if (!Normalized(rotation.m_2, z) || !Normalized(Cross(up, z), x) || !Normalized(Cross(z, x), y))
        return false;
    out = Matrix(x, y, z, rotation.m_3);
    return true;
}

}
