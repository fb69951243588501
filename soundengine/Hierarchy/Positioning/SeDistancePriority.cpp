#include "Hierarchy/Positioning/SeDistancePriority.h"

#include "Hierarchy/Positioning/SeVoiceSpatialization.h"
#include "Objects/CSeListeners.h"
#include "Objects/CSeRegisteredObj.h"

#include <algorithm>
#include <cmath>

namespace SE
{
namespace
{
constexpr SeReal32 Unheard = 1e10f;
constexpr SeSoundPosition DefaultPosition{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};

// A factor of zero, below zero or not a number scales nothing.
SeReal32 Scaling(SeReal32 factor)
{
    return factor > 0.0f ? factor : 1.0f;
}

SeReal32 Distance(const SeVector& a, const SeVector& b)
{
    const SeReal32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

SeReal32 ScaledMaxDistance(CSeHierarchyNode* sound, const CSeRegisteredObj* gameObj)
{
    const CSePositioning3D* positioning = FindPositioning(sound);
    SeReal32 range;
    if (!positioning || !AttenuationRange(*positioning, range) || !(range > 0.0f))
        return 0.0f;
    return range * (gameObj ? Scaling(gameObj->AttenuationScalingFactor()) : 1.0f);
}

SeReal32 DistanceToNearestListener(const CSeRegisteredObj& gameObj)
{
    const SeSoundPosition* positions = gameObj.PositionCount() != 0 ? gameObj.Positions() : &DefaultPosition;
    const SeUInt32 count = gameObj.PositionCount() != 0 ? gameObj.PositionCount() : 1;
    SeReal32 nearest = Unheard;
    for (SeUInt32 i = 0; i < CSeListeners::Count; ++i)
    {
        if (!(gameObj.ActiveListeners() & (1u << i)))
            continue;
        const SeListenerState& listener = CSeListeners::Listener(i);
        for (SeUInt32 p = 0; p < count; ++p)
            nearest = std::min(
                nearest, Distance(positions[p].position, listener.position.position) / Scaling(listener.scalingFactor));
    }
    return nearest;
}

SeReal32 PriorityAtDistance(SeReal32 base, SeReal32 offset, SeReal32 maxDistance, SeReal32 distance)
{
    const SeReal32 priority = maxDistance > distance ? base + distance / maxDistance * offset : base + offset;
    return std::clamp(priority, 0.0f, 100.0f);
}

SeReal32 DistanceScaledPriority(SeReal32 base, SeReal32 offset, SeReal32 maxDistance, const CSeRegisteredObj* gameObj)
{
    if (!gameObj || offset == 0.0f || !(maxDistance > 0.0f))
        return base;
    return PriorityAtDistance(base, offset, maxDistance, DistanceToNearestListener(*gameObj));
}
} // namespace SE
