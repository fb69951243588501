#include "Graphics/GameplayLinks.h"

#include "GameObject/GameObject.h"
#include "GameObject/LevelProperties.h"
#include "GameObject/Name.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/RotatingComponent.h"
#include "Gameplay/Projected/Projected.h"
#include "Gameplay/Projected/ProjectedPlayer.h"

namespace Orlavane {

Projected* FindProjected(const GameObject* object)
{
    return object && object->Has<Projected>() ? object->Get<Projected>() : nullptr;
}

u16 GetProjectedBits(const Projected& projected)
{
    return projected.m_id.m_bits;
}

void SetProjectedBits(Projected& projected, u16 bits)
{
    projected.m_id = PhysicsID(bits);
}

const String& GetProjectedMeshFile(const Projected& projected)
{
    return projected.m_meshFile;
}

u32 PhysicsBitsOf(const GameObject* object)
{
    const Projected* projected = FindProjected(object);
    if (!projected)
        return 0;
    u32 bits = projected->m_id.m_bits;
    if (object->Has<RotatingComponent>() && object->Get<RotatingComponent>()->GetSpeed() != 0.0f)
        bits |= PhysicsID::Moving;
    return bits;
}

float SpriteOffsetOf(const GameObject* object)
{
    return object && object->Has<ProjectedPlayer>() ? object->Get<ProjectedPlayer>()->m_spriteOffset : 0.0f;
}

GameObject* AvatarSurface()
{
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    if (!avatar || !avatar->Has<ProjectedPlayer>())
        return nullptr;
    const GameObjectHandle& surface = avatar->Get<ProjectedPlayer>()->m_current.m_surface;
    return surface.IsValid() ? surface.Get() : nullptr;
}

StringRange PlayedColorMap()
{
    const GameObject* main = Name::FindObject(StringRange("MainSpace"));
    const GameplaySpace* flow = main && main->Has<GameplaySpace>() ? main->Get<GameplaySpace>() : nullptr;
    const LevelProperties* level = flow ? flow->GetLevelProperties() : nullptr;
    return level ? level->m_colorMapping.Range() : StringRange();
}

bool AvatarCannotProject(const GameObject* space)
{
    return space && space->Has<GameplaySpace>() && space->Get<GameplaySpace>()->ProjectedPlayerCannotProject();
}

}
