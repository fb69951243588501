#include "Gameplay/GameplaySpace.h"

#include "Gameplay/Projected/Background2DComponent.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/Name.h"

namespace Orlavane {

namespace {

// The game flow's members reach the background component's record, which therefore takes the
// index after this one.
void RegisterGameplaySpaceMeta(MetaData* meta)
{
    RegisterComponent<GameplaySpace>(meta);
    GetMetaData<Background2DComponent>();
}

}

LF_META_DEFINE(GameplaySpace, "GameplaySpace", RegisterGameplaySpaceMeta)

GameplaySpace::GameplaySpace(const GameplaySpace& other) : ObjectComponent(other), UnorderedIntrusiveBase()
{
    *this = other;
}

GameplaySpace& GameplaySpace::operator=(const GameplaySpace& other)
{
    m_space2D = other.m_space2D;
    m_levelProperties = other.m_levelProperties;
    m_currentLevel = other.m_currentLevel;
    m_inTransition = other.m_inTransition;
    m_completedLevelSet = other.m_completedLevelSet;
    m_switchTo2DCalls = other.m_switchTo2DCalls;
    m_switchTo3DCalls = other.m_switchTo3DCalls;
    return *this;
}

void GameplaySpace::Initialize(GameObject*, Engine*)
{
    if (Gameplay* gameplay = GetGameplay())
        IntrusiveAppend(gameplay->GetSpaces(), this);
}

void GameplaySpace::Uninitialize(GameObject*, Engine*)
{
    if (Gameplay* gameplay = GetGameplay())
        IntrusiveRemove(gameplay->GetSpaces(), this);
    m_listIndex = -1;
}

bool GameplaySpace::SwitchTo2D()
{
    ++m_switchTo2DCalls;
    return false;
}

bool GameplaySpace::SwitchTo3D()
{
    ++m_switchTo3DCalls;
    return false;
}

bool GameplaySpace::ProjectedPlayerCannotProject() const
{
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    return avatar && avatar->Has<ProjectedPlayer>() && avatar->Get<ProjectedPlayer>()->m_cannotProject;
}

GameplaySpace* GetGameplaySpaceOf(GameObject* object)
{
    if (!object)
        return nullptr;
    GameObject* space = object->GetSpace() ? object->GetSpace() : object;
    return space->Get<GameplaySpace>();
}

GameplaySpace* GetMainGameplaySpace()
{
    GameObject* main = Name::FindObject(StringRange("MainSpace"));
    return main ? main->Get<GameplaySpace>() : nullptr;
}

}
