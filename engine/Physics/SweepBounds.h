#pragma once
// The box the pair sweep sorts a collider by: every point at which its narrow-phase tests can
// find a contact lies inside it, padded against rounding, so that skipping the pairs whose boxes
// do not overlap changes no result.
namespace Orlavane {

class Collider;
class Transform;

// Writes the box's corners for the collider placed by transform, its owner's; false for a
// collider that cannot be bounded so (a turned box, whose tests run in its own frame, a shape
// without a test, or values that are not finite).
bool SweepBounds(const Collider& collider, const Transform& transform, float min[3], float max[3]);

}
