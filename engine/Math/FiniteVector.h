#pragma once
// Whether every component of a vector is a number: values read from files, pages or the physics
// image are checked before they move anything.
#include "Math/Vector.h"

#include <cmath>

namespace Orlavane {

inline bool IsFinite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}
