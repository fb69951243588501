#pragma once
// The component that places an object in the world: a position, a rotation and a scale, and the
// world matrix built from them on demand. Every change through a setter is passed on at once to
// the object's attached children, when it has any.
#include "GameObject/ObjectComponent.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Orlavane {

class Transform : public ObjectComponent {
public:
    LF_OBJECT(Transform)

    Transform() = default;
    // A fresh component (no owner, no handle) with the same placement; its matrix is rebuilt.
    Transform(const Transform& other);
    // Takes the placement and the cached matrix, marks it for rebuilding, and moves the owner's
    // children along.
    Transform& operator=(const Transform& other);

    // Makes the position a point (w = 1), and a scale too small to be meant (its four lanes'
    // squares summing below 2^-23) the unit scale.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject*, Engine*) override {}
    // What Initialize does, for a parent whose children are placed before its own turn comes.
    void Sanitize();

    const Vector& GetPosition() const { return m_position; }
    const Matrix& GetRotation() const { return m_rotation; }
    const Vector& GetScale() const { return m_scale; }
    void SetPosition(const Vector& position);
    void SetRotation(const Matrix& rotation);
    void SetScale(const Vector& scale);
    // All three at once, the children moved once.
    void Set(const Vector& position, const Matrix& rotation, const Vector& scale);

    // Writable access that does not move the children: objects with children must go through the
    // setters, and are told so.
    Vector& ModifyPosition();
    Matrix& ModifyRotation();
    Vector& ModifyScale();

    // Scale, then rotation, then the position as the fourth row; rebuilt only after a change.
    const Matrix& GetWorldMatrix();
    // Turns the placement by rotation about pivot. The children do not follow.
    void RotateAbout(const Matrix& rotation, const Vector& pivot);

    bool IsDirty() const { return m_dirty; }

    // The object's transform, or null, without a report: the slot holds exactly this type.
    static Transform* Find(const GameObject* object);

private:
    friend class Children;

    // Marks the matrix stale and moves the children.
    void Changed();
    // Set without moving this object's own children: a parent's Children places every child
    // this way and moves the child's children itself, with the component slot looked up once.
    void Place(const Vector& position, const Matrix& rotation, const Vector& scale)
    {
        m_position = position;
        m_rotation = rotation;
        m_scale = scale;
        m_dirty = true;
    }
    void WarnModify(const char* what) const;

    Vector m_position{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix m_rotation = Matrix::s_identity;
    Vector m_scale = Vector::s_oneXYZ;
    Matrix m_worldMatrix;
    bool m_dirty = true;
};

LF_META_DECLARE(Transform)

}
