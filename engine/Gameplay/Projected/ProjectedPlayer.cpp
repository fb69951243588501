#include "Gameplay/Projected/ProjectedPlayer.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"

namespace Orlavane {

namespace {

void RegisterProjectedPlayerMeta(MetaData* meta)
{
    RegisterComponent<ProjectedPlayer>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer, m_collisionOffset, 0);
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer, m_spriteOffset, 0);
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer, m_feetOffset, 0);
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer, m_feetTexHeight, 0);
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer, m_collidingPixelCountTolerance, 0);
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer, m_collisionCircles, 0);
    meta->Set(metaClass);
}

void RegisterCircleMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<ProjectedPlayer::Circle>);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer::Circle, m_radius, 0);
    LF_META_ADD_MEMBER(metaClass, ProjectedPlayer::Circle, m_offset, 0);
    meta->Set(metaClass);
}

ProjectedPlayer* FindProjectedPlayer()
{
    GameObject* object = Name::FindObject(StringRange("ProjectedPlayer"));
    return object ? object->Get<ProjectedPlayer>() : nullptr;
}

}

LF_META_DEFINE(ProjectedPlayer, "ProjectedPlayer", RegisterProjectedPlayerMeta)
LF_META_DEFINE(ProjectedPlayer::Circle, "ProjectedPlayer::Circle", RegisterCircleMeta)
LF_META_DEFINE(
    Array<ProjectedPlayer::Circle>, "Array<ProjectedPlayer::Circle>", RegisterArrayMeta<ProjectedPlayer::Circle>)

void ProjectedPlayer::Update(float)
{
    GameObject* surface = m_current.m_surface.IsValid() ? m_current.m_surface.Get() : nullptr;
    GameplaySpace* flow = GetMainGameplaySpace();
    if (!surface || (flow && flow->m_inTransition))
        return;
    Transform* surfaceTransform = surface->Get<Transform>();
    Transform* transform = GetSibling<Transform>();
    if (!surfaceTransform || !transform)
        return;
    transform->SetPosition(m_current.m_localPosition * surfaceTransform->GetWorldMatrix());
}

Vector GetProjectedPlayerCollisionOffset()
{
    ProjectedPlayer* avatar = FindProjectedPlayer();
    return avatar ? Vector(0.0f, avatar->m_collisionOffset, 0.0f, 0.0f) : Vector();
}

void PlaceProjectedPlayerAtScreenPoint(const Vector&)
{
}

}
