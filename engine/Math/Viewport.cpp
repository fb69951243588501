#include "Math/Viewport.h"

namespace Orlavane {

bool Viewport::Unproject(
    Vector& out, const Vector& screenPoint, const Matrix& projection, const Matrix& view, const Matrix& world) const
{
    Matrix inverse;
    if (!Matrix::Inverse(inverse, world * view * projection)) {
        return false;
    }
    const Vector device(2.0f * (screenPoint.x - x) / width - 1.0f, 1.0f - 2.0f * (screenPoint.y - y) / height,
        (screenPoint.z - minDepth) / (maxDepth - minDepth), 1.0f);
    const Vector point = device * inverse;
    if (point.w == 0.0f) {
        return false;
    }
    out = Vector(point.x / point.w, point.y / point.w, point.z / point.w, 1.0f);
    return true;
}

}
