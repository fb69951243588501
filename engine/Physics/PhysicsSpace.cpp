#include "Physics/PhysicsSpace.h"

#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "Physics/Physics.h"
#include "Physics/RigidBody.h"

namespace Orlavane {

namespace {

Physics* PhysicsOf(Engine* engine)
{
    return engine ? engine->GetSystemManager()->GetSystem<Physics>() : nullptr;
}

}

LF_META_DEFINE(PhysicsSpace, "PhysicsSpace", RegisterComponent<PhysicsSpace>)

void PhysicsSpace::Initialize(GameObject*, Engine* engine)
{
    if (Physics* physics = PhysicsOf(engine))
        physics->AddSpace(this);
}

void PhysicsSpace::Uninitialize(GameObject*, Engine* engine)
{
    if (m_listIndex < 0)
        return;
    if (Physics* physics = PhysicsOf(engine))
        physics->RemoveSpace(this);
}

void PhysicsSpace::Step(float dt)
{
    if (dt != 0.0f) {
        for (RigidBody* body : m_bodies)
            body->ClearContacts();
        m_collisions.ClearFramePairs();
        m_accumulator += dt;
        while (m_accumulator > FixedStep) {
            SubStep();
            m_accumulator -= FixedStep;
        }
    }
    m_collisions.DrawDebug();
}

void PhysicsSpace::SubStep()
{
    for (RigidBody* body : m_bodies) {
        if (body->IsEnabled())
            body->Integrate();
    }
    m_collisions.FindPairs();
    m_collisions.ResolvePairs();
    m_collisions.SendCollisions();
}

void PhysicsSpace::AddBody(RigidBody* body)
{
    IntrusiveAppend(m_bodies, body);
}

void PhysicsSpace::RemoveBody(RigidBody* body)
{
    IntrusiveRemove(m_bodies, body);
}

void PhysicsSpace::ForgetObject(const GameObject* object)
{
    for (RigidBody* body : m_bodies)
        body->ForgetObject(object);
    m_collisions.ForgetObject(object);
}

PhysicsSpace* PhysicsSpace::Find(const GameObject* space)
{
    return space ? static_cast<PhysicsSpace*>(space->Components()[GetMetaData<PhysicsSpace>()->ComponentId()])
                 : nullptr;
}

}
