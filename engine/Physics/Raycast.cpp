#include "Physics/Raycast.h"

#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Projected/PixelGrid.h"
#include "Gameplay/Projected/Projected.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/RenderComponent.h"
#include "Physics/ColliderSphere.h"
#include "Resource/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlavane {

namespace {

constexpr float ParallelLimit = 0.0001f;
constexpr double NoHit = std::numeric_limits<double>::max();

// One cast's arguments and the nearest hit so far.
struct Cast {
    const Vector& origin;
    const Vector& direction;
    const Vector& eye;
    const RaycastOptions& options;
    RaycastHit& hit;
    double best = NoHit;
};

Vector Unit3(Vector v)
{
    v.w = 0.0f;
    return v / Length3(v);
}

Vector PositionOf(const Mesh::Vertex& vertex)
{
    return Vector(vertex.m_position.x, vertex.m_position.y, vertex.m_position.z, 1.0f);
}

bool Ignored(const RaycastOptions& options, const GameObject* object)
{
    return std::find(options.ignore.begin(), options.ignore.end(), object) != options.ignore.end();
}

const Mesh* MeshOf(const GameObject& object, const Projected* projected, const RaycastOptions& options)
{
    if (options.useProjectedMesh && projected && !projected->m_meshFile.Empty()) {
        ResourceManager* resources = ResourceManager::Instance();
        if (const Mesh* mesh = resources ? resources->GetResource<Mesh>(projected->m_meshFile.Range()) : nullptr)
            return mesh;
    }
    return object.Has<RenderComponent>() ? object.Get<RenderComponent>()->GetMesh() : nullptr;
}

// The triangles that face the eye, in model space; points and distances go back to the world.
void CastMesh(Cast& cast, GameObject* object, Transform& transform, const Mesh& mesh)
{
    const Matrix& world = transform.GetWorldMatrix();
    Matrix toModel;
    // A flattened object (a zero scale) has no triangles to meet.
    if (!Matrix::Inverse(toModel, world))
        return;
    const Vector origin = cast.origin * toModel;
    const Vector direction = cast.direction * toModel;
    const Vector eye = cast.eye * toModel;
    if (!RaySphere(nullptr, Vector::s_unitW, origin, mesh.GetBoundingRadius(), direction))
        return;
    // Normals go back through the inverse transpose, so that they stay at right angles to
    // faces stretched by a scale that differs per axis.
    Matrix normalToWorld;
    Matrix::Transpose(normalToWorld, toModel);
    const Array<Mesh::Vertex>& vertices = mesh.GetVertices();
    for (std::size_t i = 0; i + 2 < vertices.Size(); i += 3) {
        const Vector a = PositionOf(vertices[i]);
        const Vector b = PositionOf(vertices[i + 1]);
        const Vector c = PositionOf(vertices[i + 2]);
        RayHit local;
        if (!RayTriangle(a, b, c, local, origin, direction))
            continue;
        const Vector normal = Cross(c - a, b - a);
        const Vector point = local.point * world;
        const double distance = Length3(point - cast.origin);
        if (!(distance < cast.best) || !(Dot3(eye - a, normal) > 0.0f))
            continue;
        cast.best = distance;
        cast.hit.point = point;
        cast.hit.normal = Unit3(normal * normalToWorld);
        cast.hit.object = object;
    }
}

// A sphere around the position: the collider's unscaled radius, or 1.
void CastSphere(Cast& cast, GameObject* object, const Transform& transform)
{
    const Collider* collider = Collider::Find(object);
    float radius = collider && collider->GetType() == ColliderType::c_sphere
        ? static_cast<const ColliderSphere*>(collider)->m_radius
        : 1.0f;
    RayHit found;
    if (!RaySphere(&found, transform.GetPosition(), cast.origin, radius, cast.direction) || !(found.t < cast.best))
        return;
    cast.best = found.t;
    cast.hit.point = found.point;
    cast.hit.normal = found.normal;
    cast.hit.object = object;
}

void CastObject(Cast& cast, GameObject* object)
{
    const RaycastOptions& options = cast.options;
    if (Ignored(options, object))
        return;
    const Projected* projected = object->Has<Projected>() ? object->Get<Projected>() : nullptr;
    if (options.projectedOnly && !projected)
        return;
    if (options.skipSolidProjected && projected
        && projected->m_id.Shares(PhysicsID(PhysicsID::Solid | PhysicsID::Deadly)))
        return;
    Transform* transform = Transform::Find(object);
    if (!transform)
        return;
    if (const Mesh* mesh = MeshOf(*object, projected, options))
        CastMesh(cast, object, *transform, *mesh);
    else if (!options.noSphereFallback)
        CastSphere(cast, object, *transform);
}

}

bool Raycast(
    const Vector& origin, const Vector& direction, const Vector& eye, RaycastHit& hit, const RaycastOptions& options)
{
    if (origin.w != 1.0f)
        LF_ERROR("wtf ray isn't a point");
    if (direction.w != 0.0f)
        LF_ERROR("wtf dir isn't a vector");
    if (eye.w != 1.0f)
        LF_ERROR("wtf eye isn't a point");
    Cast cast{origin, direction, eye, options, hit};
    const ObjectSpace* space = ObjectSpace::Find(Name::FindObject(StringRange("MainSpace")));
    if (space && Dot3(direction, direction) != 0.0f) {
        for (GameObject* object : space->GetObjects())
            CastObject(cast, object);
    }
    hit.distance = cast.best == NoHit ? std::numeric_limits<float>::infinity() : static_cast<float>(cast.best);
    return cast.best != NoHit;
}

bool RaySphere(RayHit* hit, const Vector& centre, const Vector& origin, float radius, const Vector& direction)
{
    const Vector toOrigin = origin - centre;
    const float a = Dot3(direction, direction);
    const float b = 2.0f * Dot3(direction, toOrigin);
    const float k = Dot3(toOrigin, toOrigin) - radius * radius;
    const float discriminant = b * b - 4.0f * a * k;
    if (a == 0.0f || discriminant < 0.0f)
        return false;
    if (!hit)
        return true;
    const float root = std::sqrt(discriminant);
    const float q = b >= 0.0f ? (-b + root) * 0.5f : (-b - root) * 0.5f;
    float t = 0.0f;
    // q is 0 only for an origin on the surface, where the nearer root is 0 itself.
    if (q != 0.0f) {
        const float first = q / a;
        const float second = k / q;
        const float nearer = std::min(first, second);
        const float farther = std::max(first, second);
        if (farther < 0.0f)
            return false;
        t = nearer >= 0.0f ? nearer : farther;
    }
    hit->t = t;
    hit->point = origin + direction * t;
    const Vector outward = hit->point - centre;
    // A point sphere met through its centre faces the ray.
    hit->normal = Length3(outward) == 0.0f ? Unit3(-direction) : Unit3(outward);
    return true;
}

bool RayTriangle(
    const Vector& a, const Vector& b, const Vector& c, RayHit& hit, const Vector& origin, const Vector& direction)
{
    const Vector e1 = b - a;
    const Vector e2 = c - a;
    hit.normal = Cross(e2, e1);
    const float uu = Dot3(e1, e1);
    const float vv = Dot3(e2, e2);
    const float uv = Dot3(e1, e2);
    const float area = uv * uv - uu * vv;
    if (Dot3(hit.normal, hit.normal) == 0.0f || area == 0.0f)
        return false;
    const float denominator = Dot3(hit.normal, direction);
    if (std::fabs(denominator) < ParallelLimit)
        return false;
    const float t = -Dot3(origin - a, hit.normal) / denominator;
    if (t < 0.0f)
        return false;
    hit.t = t;
    hit.point = origin + direction * t;
    const Vector w = hit.point - a;
    const float wu = Dot3(w, e1);
    const float wv = Dot3(w, e2);
    const float s = (wv * uv - wu * vv) / area;
    if (s < 0.0f || s > 1.0f)
        return false;
    const float q = (wu * uv - wv * uu) / area;
    return q >= 0.0f && s + q <= 1.0f;
}

}
