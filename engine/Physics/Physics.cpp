#include "Physics/Physics.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Meta/MetaClassBuilder.h"
#include "Physics/PhysicsSpace.h"

namespace Orlavane {

namespace {

void RegisterPhysicsMeta(MetaData* meta)
{
    MetaClassBuilder<Physics> noMembers(meta);
    RegisterSystemType<Physics>(meta);
}

float StepOf(const PhysicsSpace* space)
{
    const GameObject* owner = space->GetOwner();
    return owner && owner->Has<TimeSpace>() ? owner->Get<TimeSpace>()->m_step : 0.0f;
}

}

LF_META_DEFINE(Physics, "Physics", RegisterPhysicsMeta)

void Physics::Update()
{
    for (std::size_t i = 0; i < m_spaces.Size(); ++i)
        m_spaces[i]->Step(StepOf(m_spaces[i]));
}

void Physics::AddSpace(PhysicsSpace* space)
{
    IntrusiveAppend(m_spaces, space);
}

void Physics::RemoveSpace(PhysicsSpace* space)
{
    IntrusiveRemove(m_spaces, space);
}

}
