#include "Physics/SweepBounds.h"

#include "GameObject/Transform.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderSphere.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

// Relative to the box's magnitude: far above the rounding of the tests' own arithmetic.
constexpr float Padding = 1e-5f;

}

bool SweepBounds(const Collider& collider, const Transform& transform, float min[3], float max[3])
{
    Vector half;
    switch (collider.GetType()) {
    case ColliderType::c_sphere: {
        // The whole-scale radius is never below the box-test radius.
        float radius = std::fabs(static_cast<const ColliderSphere&>(collider).GetSphereRadius(transform));
        half = Vector(radius, radius, radius, 0.0f);
        break;
    }
    case ColliderType::c_aabb:
        half = static_cast<const ColliderAABB&>(collider).GetWorldHalfExtents(transform);
        break;
    default:
        return false;
    }
    const Vector center = collider.GetWorldCenter(transform);
    const Vector size = AbsLanes(center);
    const float pad = Padding * (std::max({size.x, size.y, size.z}) + std::max({half.x, half.y, half.z}));
    for (int k = 0; k < 3; ++k) {
        min[k] = center[k] - half[k] - pad;
        max[k] = center[k] + half[k] + pad;
        if (!std::isfinite(min[k]) || !std::isfinite(max[k]))
            return false;
    }
    return true;
}

}
