#include "Physics/RigidBody.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Variants/VariantFunction.h"
#include "Physics/Collider.h"
#include "Physics/PhysicsSpace.h"

namespace Orlavane {

namespace {

void RegisterRigidBodyMeta(MetaData* meta)
{
    RegisterComponent<RigidBody>(meta);
    MetaClassBuilder<RigidBody> metaClass(meta);
    metaClass.GetSet<&RigidBody::GetDensity, &RigidBody::SetDensity>("Density", 0);
    metaClass.GetSet<&RigidBody::GetVelocity, &RigidBody::SetVelocity>("Velocity", 0);
    metaClass.GetSet<&RigidBody::GetAngularVelocity, &RigidBody::SetAngularVelocity>("AngularVelocity", 0);
    metaClass.GetSet<&RigidBody::IsEnabled, &RigidBody::SetEnabled>("Enabled", 0);
}

// Below it a body is static.
constexpr float SmallestMass = 0.0001f;
const Vector s_gravityStep = Vector(0.0f, 0.0f, PhysicsSpace::GravityAcceleration, 0.0f) * PhysicsSpace::FixedStep;

}

LF_META_DEFINE(RigidBody, "RigidBody", RegisterRigidBodyMeta)

void RigidBody::Initialize(GameObject* space, Engine*)
{
    if (PhysicsSpace* physics = PhysicsSpace::Find(space))
        physics->AddBody(this);
    if (m_massPending)
        SetDensity(m_density);
    // From now on a missing collider is a mistake worth reporting.
    m_massPending = false;
}

void RigidBody::Uninitialize(GameObject* space, Engine*)
{
    PhysicsSpace* physics = PhysicsSpace::Find(space);
    if (!physics || m_listIndex < 0)
        return;
    physics->RemoveBody(this);
    physics->ForgetObject(m_owner);
}

void RigidBody::SetDensity(float density)
{
    m_density = density;
    if (!HasCollider()) {
        if (!m_massPending)
            LF_ERROR("Setting density on RigidBody with no sibling (GetMetaData(VirtualClass) works right?)");
        return;
    }
    const Collider* collider = GetCollider();
    float mass = collider->GetVolume() * m_density;
    if (mass < SmallestMass) {
        m_inverseMass = 0.0f;
        m_inverseInertia = Matrix(Vector::s_zero, Vector::s_zero, Vector::s_zero, Vector::s_unitW);
    } else {
        m_inverseMass = 1.0f / mass;
        // A tensor without an inverse (an AABB's has no rotational part) is kept as it is.
        const Matrix tensor = collider->GetInertiaTensor(mass);
        if (!Matrix::Inverse(m_inverseInertia, tensor))
            m_inverseInertia = tensor;
    }
    m_massPending = false;
}

Collider* RigidBody::GetCollider() const
{
    return m_owner ? m_owner->Get<Collider>() : nullptr;
}

bool RigidBody::HasCollider() const
{
    return HasSibling<Collider>();
}

void RigidBody::AddContact(GameObject* other, CollisionPair* pair)
{
    m_contacts.PushBack(Contact{other, pair});
}

void RigidBody::ForgetObject(const GameObject* object)
{
    std::size_t kept = 0;
    for (const Contact& contact : m_contacts) {
        if (contact.other != object)
            m_contacts[kept++] = contact;
    }
    m_contacts.Resize(kept);
}

void RigidBody::Integrate()
{
    if (m_inverseMass != 0.0f && m_velocity.z > PhysicsSpace::FallSpeedLimit)
        m_velocity += s_gravityStep;
    if (Transform* transform = Transform::Find(m_owner))
        transform->SetPosition(transform->GetPosition() + m_velocity * PhysicsSpace::FixedStep);
}

RigidBody* RigidBody::Find(const GameObject* object)
{
    return object ? static_cast<RigidBody*>(object->Components()[GetMetaData<RigidBody>()->ComponentId()]) : nullptr;
}

}
