#pragma once
// Picking along a ray: the nearest object of "MainSpace" that the ray meets, tested by the triangles
// of its mesh where it has one and by a sphere around its position otherwise. It reads the objects
// of the space, not the physics colliders' lists. Main thread only.
#include "Containers/Array.h"
#include "Math/Vector.h"

namespace Orlavane {

class GameObject;

struct RaycastOptions {
    // Never reported.
    Array<GameObject*> ignore;
    // Objects without a mesh are not tested at all.
    bool noSphereFallback = false;
    // Only objects with a Projected component are tested.
    bool projectedOnly = false;
    // A Projected object's own mesh file is preferred to its render component's mesh.
    bool useProjectedMesh = false;
    // Projected objects whose identifier has the solid or the deadly bit are skipped.
    bool skipSolidProjected = false;
};

struct RaycastHit {
    // The hit in world space (w 1) and the unit normal there.
    Vector point;
    Vector normal;
    GameObject* object = nullptr;
    // From the origin to the point for a mesh, the ray parameter for a sphere (the same for a
    // unit direction); +∞ when nothing was hit.
    float distance = 0.0f;
};

// What a single sphere or triangle test finds: the ray parameter, the point and a normal.
struct RayHit {
    float t = 0.0f;
    Vector point;
    Vector normal;
};

// Whether the ray from origin (a point) along direction (a vector) hits anything. On a hit the
// record's point, normal and object change; its distance is written on every call. Arguments with
// the wrong fourth component are reported and the cast still runs; a zero direction hits nothing.
bool Raycast(
    const Vector& origin, const Vector& direction, const Vector& eye, RaycastHit& hit, const RaycastOptions& options);

// The nearest non-negative meeting of the ray with the sphere: the exit point from inside. With
// a null record only whether the ray's line meets the sphere.
bool RaySphere(RayHit* hit, const Vector& centre, const Vector& origin, float radius, const Vector& direction);
// The ray's meeting with the triangle (a, b, c) ahead of the origin; the record's normal is
// (c − a) × (b − a), unnormalised. Degenerate and parallel triangles are missed.
bool RayTriangle(
    const Vector& a, const Vector& b, const Vector& c, RayHit& hit, const Vector& origin, const Vector& direction);

}
