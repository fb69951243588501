#include "Gameplay/Projected/Projected.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "Gameplay/Projected/ProjectedSpace.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterProjectedMeta(MetaData* meta)
{
    RegisterComponent<Projected>(meta);
    MetaClassBuilder<Projected> metaClass(meta);
    LF_META_MEMBER(metaClass, m_id, 0);
    LF_META_MEMBER(metaClass, m_meshFile, 0);
}

}

LF_META_DEFINE(Projected, "Projected", RegisterProjectedMeta)

void Projected::Initialize(GameObject* space, Engine*)
{
    // Get reports a space without the list.
    ProjectedSpace* list = space ? space->Get<ProjectedSpace>() : nullptr;
    if (list)
        IntrusiveAppend(list->m_projected, this);
}

void Projected::Uninitialize(GameObject* space, Engine*)
{
    if (space && space->Has<ProjectedSpace>())
        IntrusiveRemove(space->Get<ProjectedSpace>()->m_projected, this);
    m_listIndex = -1;
}

}
