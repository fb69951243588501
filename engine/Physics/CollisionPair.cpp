#include "Physics/CollisionPair.h"

#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaData.h"
#include "Physics/RigidBody.h"

#include <cmath>

namespace Orlavane {

namespace {

// Travels as a message argument; data never names its members.
void RegisterCollisionPairMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<CollisionPair>);
}

constexpr u32 ContactArrowColor = 0xFFFFFF00u;
constexpr float CorrectionShare = 0.85f;
// Below it an inverse mass counts as static.
constexpr float StaticInverseMass = 0.0001f;

Vector VelocityOf(const RigidBody* body)
{
    return body ? body->GetVelocity() : Vector::s_zero;
}

// A body's part of the impulse's denominator: its inverse mass and its turning about the contact.
float Resistance(const RigidBody* body, const Transform* placed, const Vector& point, const Vector& normal)
{
    if (!body)
        return 0.0f;
    Vector arm = Cross(point - placed->GetPosition(), normal);
    return body->GetInverseMass() + Dot(arm, arm * body->GetInverseInertia());
}

float MassOf(const RigidBody* body)
{
    if (!body || std::fabs(body->GetInverseMass()) <= StaticInverseMass)
        return 0.0f;
    return 1.0f / body->GetInverseMass();
}

}

LF_META_DEFINE(CollisionPair, "CollisionPair", RegisterCollisionPairMeta)

void CollisionPair::ApplyImpulse()
{
    if (!m_firstBody && !m_secondBody)
        return;
    float approach = Dot3(m_normal, VelocityOf(m_secondBody) - VelocityOf(m_firstBody));
    if (approach > 0.0f)
        return;
    Debug::AttribData& arrow = Debug::DrawArrow(m_point, m_normal);
    arrow.m_fade = true;
    arrow.m_color = arrow.m_endColor = RGBA(ContactArrowColor);

    float resistance =
        Resistance(m_firstBody, m_first, m_point, m_normal) + Resistance(m_secondBody, m_second, m_point, m_normal);
    if (resistance == 0.0f)
        return;
    float impulse = -approach / resistance;
    if (m_firstBody)
        m_firstBody->Velocity() -= m_normal * (impulse * m_firstBody->GetInverseMass());
    if (m_secondBody)
        m_secondBody->Velocity() += m_normal * (impulse * m_secondBody->GetInverseMass());
}

void CollisionPair::Separate()
{
    float firstMass = MassOf(m_firstBody);
    float secondMass = MassOf(m_secondBody);
    float total = firstMass + secondMass;
    if (total == 0.0f)
        return;
    float share = m_depth * CorrectionShare / total;
    if (firstMass != 0.0f)
        m_first->SetPosition(m_first->GetPosition() - m_normal * (firstMass * share));
    if (secondMass != 0.0f)
        m_second->SetPosition(m_second->GetPosition() + m_normal * (secondMass * share));
}

}
