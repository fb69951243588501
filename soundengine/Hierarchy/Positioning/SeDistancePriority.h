#pragma once
// A voice's priority lowered by how far it is from the listeners: the node's distance offset is
// reached at the end of its attenuation and taken in proportion nearer.
#include "Base/SeTypes.h"

namespace SE
{
class CSeHierarchyNode;
class CSeRegisteredObj;

// The largest distance of the attenuation that positions the sound, times the object's
// attenuation scaling; 0 when the sound has no 3D attenuation.
SeReal32 ScaledMaxDistance(CSeHierarchyNode* sound, const CSeRegisteredObj* gameObj);

// The distance from the nearest position of the object to the nearest listener of its mask, in
// that listener's scale; 1e10 when no listener is in the mask.
SeReal32 DistanceToNearestListener(const CSeRegisteredObj& gameObj);

// base + distance / maxDistance x offset, base + offset from maxDistance on; within 0..100.
SeReal32 PriorityAtDistance(SeReal32 base, SeReal32 offset, SeReal32 maxDistance, SeReal32 distance);

// The priority of a voice of the object with that attenuation reach: the base when nothing
// scales it (no reach, no offset, no object).
SeReal32 DistanceScaledPriority(SeReal32 base, SeReal32 offset, SeReal32 maxDistance, const CSeRegisteredObj* gameObj);
} // namespace SE
