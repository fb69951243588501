#pragma once
// The point of view of a space: the eye at the object's position plus an offset, looking along the
// negated third row of the object's rotation, with a 60-degree perspective over its viewport.
// Every camera joins its space's GraphicsSpace, which draws through the active one; game code uses
// the view arithmetic (look-at, project, unproject). Main thread only.
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Orlavane {

class GraphicsSpace;
class Transform;

class Camera : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(Camera)

    // Joins the space's GraphicsSpace (which gives the viewport size and may make the camera
    // active), then builds the projection.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves the space's cameras; the first one left becomes the active camera.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // The object's position plus the offset.
    Vector GetPosition() const;
    // The inverse of the object's world matrix with the offset added to its translation.
    Matrix GetViewMatrix() const;
    // Rows of the object's world matrix; the camera looks along the negated backward row.
    Vector GetRight() const;
    Vector GetUp() const;
    Vector GetBackward() const;

    // Looks from the object's position at target.
    void LookAt(const Vector& target, const Vector& up);
    // Looks along direction, the rotation rebuilt around up. A direction of no length, or one
    // along up, keeps the rotation as it was.
    void LookInDirection(const Vector& direction, const Vector& up);
    // The rotation rebuilt from its backward row and up; unchanged when up lies along that row.
    void OrthonormalizeWithUp(const Vector& up);

    // A world point in normalised device coordinates.
    Vector Project(const Vector& point) const;
    // The world point under a screen point (x and y from 0 to 1 from the top left, z the depth
    // from 0 to 1); w is 1. A view that cannot be inverted gives the zero vector.
    Vector Unproject(const Vector& screen) const;
    // Whether a projected object of "MainSpace" hides the point from the eye: the first one a ray
    // meets, unless it is the surface the avatar stands on (then only a point at least 0.01 behind
    // that hit is hidden) or the point lies within 0.01 of the hit. The camera's object and the
    // objects "ProjectedPlayer", "Goal" and "DeathBorder" hide nothing; nor does a point at the eye.
    bool IsPointOccluded(const Vector& point) const;

    // A right-handed 60-degree projection over the viewport, depth 0 at m_near to 1 at m_far. A
    // viewport without area keeps the projection it had.
    void SetViewportSize(int width, int height);
    void BuildProjection();
    const Matrix& GetProjection() const { return m_projection; }
    int GetViewportWidth() const { return m_viewportWidth; }
    int GetViewportHeight() const { return m_viewportHeight; }

    float m_near = 0.5f;
    float m_far = 1000.0f;
    Vector m_offset;
    bool m_priority = false;

private:
    Transform* GetTransform() const;
    GraphicsSpace* SpaceRenderer(GameObject* space) const;

    int m_viewportWidth = 800;
    int m_viewportHeight = 600;
    Matrix m_projection;
};

LF_META_DECLARE(Camera)

}
