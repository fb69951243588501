// The narrow-phase tests of the collision manager and the table that picks them.
#include "Containers/ReportError.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderBox.h"
#include "Physics/ColliderSphere.h"
#include "Physics/CollisionDetectionManager.h"

#include <cmath>
#include <limits>

namespace Orlavane {

namespace {

using Manager = CollisionDetectionManager;

constexpr int TypeCount = 6;

// Rows are the larger type, columns the smaller; cells above the diagonal are never read.
const Manager::NarrowPhase s_table[TypeCount][TypeCount] = {
    {Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest},
    {Manager::NoTest, Manager::SphereSphere, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest},
    {Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest},
    {Manager::NoTest, Manager::AabbSphere, Manager::NoTest, Manager::AabbAabb, Manager::NoTest, Manager::NoTest},
    {Manager::NoTest, Manager::BoxSphere, Manager::NoTest, Manager::NoContact, Manager::NoContact, Manager::NoTest},
    {Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest, Manager::NoTest},
};

// v over its length; a zero vector (coincident centres, a flat box, a point sphere at a box's
// centre) gives +Z instead of 0/0.
Vector Direction(const Vector& v)
{
    float length = Length3(v);
    return length == 0.0f ? Vector::s_unitZ : v / length;
}

// The closest-point test of a sphere (centre s, radius r) against an unturned box (centre c, half
// extents h). A centre inside the box gives the axis on which it lies nearest the box's centre
// (the later axis on a tie), a normal from the sphere's centre towards the box's and a negative
// depth.
bool SphereBoxContact(const Vector& c, const Vector& h, const Vector& s, float r, Contact& contact)
{
    Vector p = s;
    float best = std::numeric_limits<float>::max();
    int axis = 0;
    int inside = 0;
    for (int k = 0; k < 3; ++k) {
        if (p[k] > c[k] + h[k]) {
            p[k] = c[k] + h[k];
        } else if (p[k] < c[k] - h[k]) {
            p[k] = c[k] - h[k];
        } else {
            ++inside;
            float t = c[k] - p[k];
            if (std::fabs(best) >= std::fabs(t)) {
                best = t;
                axis = k;
            }
        }
    }
    Vector v = s - p;
    if (inside == 3) {
        v = Vector::s_zero;
        v[axis] = best < 0.0f ? best - r : best + r;
    } else if (Dot3(v, v) > r * r) {
        return false;
    }
    contact.depth = r - Length3(v);
    contact.normal = Direction(v);
    contact.point = p;
    return true;
}

const ColliderSphere& Sphere(const Collider& collider)
{
    return static_cast<const ColliderSphere&>(collider);
}

}

Manager::NarrowPhase CollisionDetectionManager::TestFor(ColliderType row, ColliderType column)
{
    auto r = static_cast<int>(row);
    auto c = static_cast<int>(column);
    return r < TypeCount && c < TypeCount ? s_table[r][c] : &NoTest;
}

bool CollisionDetectionManager::SphereSphere(const Collider& x, const Collider& y, Contact& contact)
{
    float rx = Sphere(x).GetSphereRadius();
    float sum = rx + Sphere(y).GetSphereRadius();
    Vector centre = x.GetWorldCenter();
    Vector d = y.GetWorldCenter() - centre;
    float distanceSquared = Dot3(d, d);
    if (!(sum * sum > distanceSquared))
        return false;
    contact.normal = Direction(d);
    contact.depth = std::fabs(sum) - std::sqrt(distanceSquared);
    contact.point = centre + contact.normal * rx;
    return true;
}

bool CollisionDetectionManager::AabbSphere(const Collider& x, const Collider& y, Contact& contact)
{
    return SphereBoxContact(x.GetWorldCenter(), static_cast<const ColliderAABB&>(x).GetWorldHalfExtents(),
        y.GetWorldCenter(), Sphere(y).GetBoxRadius(), contact);
}

bool CollisionDetectionManager::BoxSphere(const Collider& x, const Collider& y, Contact& contact)
{
    Matrix toCenter = Matrix::s_identity;
    toCenter.m_3 = x.GetWorldCenter();
    const Matrix world = x.GetRotation() * toCenter;
    Matrix toBox;
    // A box turned by a matrix without an inverse has no frame to test in.
    if (!Matrix::Inverse(toBox, world))
        return false;
    Vector local = y.GetWorldCenter() * toBox;
    if (!SphereBoxContact(Vector::s_unitW, static_cast<const ColliderBox&>(x).GetLocalHalfExtents(), local,
            Sphere(y).GetBoxRadius(), contact))
        return false;
    contact.point = contact.point * world;
    contact.normal = contact.normal * x.GetRotation();
    return true;
}

bool CollisionDetectionManager::AabbAabb(const Collider& x, const Collider& y, Contact& contact)
{
    const Vector hx = static_cast<const ColliderAABB&>(x).GetWorldHalfExtents();
    const Vector hy = static_cast<const ColliderAABB&>(y).GetWorldHalfExtents();
    const Vector cx = x.GetWorldCenter();
    const Vector d = y.GetWorldCenter() - cx;
    const Vector lo = d - hy;
    const Vector hi = d + hy;
    float depth = std::numeric_limits<float>::max();
    Vector v;
    for (int k = 0; k < 3; ++k) {
        if (lo[k] > hx[k])
            return false;
        if (hx[k] - lo[k] < depth) {
            depth = hx[k] - lo[k];
            v = Vector::s_zero;
            v[k] = hx[k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (-hx[k] > hi[k])
            return false;
        if (hi[k] + hx[k] < depth) {
            depth = hi[k] + hx[k];
            v = Vector::s_zero;
            v[k] = -hx[k];
        }
    }
    contact.depth = depth;
    contact.point = cx + v;
    contact.normal = Direction(v);
    return true;
}

bool CollisionDetectionManager::NoTest(const Collider&, const Collider&, Contact&)
{
    LF_ERROR("These objects shouldn't be checking for collisions!");
    return false;
}

bool CollisionDetectionManager::NoContact(const Collider&, const Collider&, Contact&)
{
    return false;
}

}
