#include "Gameplay/GameplaySpace.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Name.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/Projected/Background2DComponent.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Meta/MetaClass.h"

namespace Orlavane {

namespace {

// The game flow's members reach the background component's record, which therefore takes the
// index after this one.
void RegisterGameplaySpaceMeta(MetaData* meta)
{
    RegisterComponent<GameplaySpace>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, GameplaySpace, m_levelList, 1);
    LF_META_ADD_MEMBER(metaClass, GameplaySpace, m_levelSelectList, 1);
    meta->Set(metaClass);
    GetMetaData<Background2DComponent>();
}

// Appends name unless an equal one is there.
void AddUnique(StringArray& list, const String& name)
{
    for (const String& entry : list)
        if (entry == name)
            return;
    list.PushBack(name);
}

}

LF_META_DEFINE(GameplaySpace, "GameplaySpace", RegisterGameplaySpaceMeta)

// The engine's messages reach only one instance; the connections end with this object.
class GameplaySpace::EngineLink : public Object {
public:
    LF_OBJECT(GameplaySpace)
    EngineLink() : m_own(this) {}

private:
    Messager m_own;
};

GameplaySpace::GameplaySpace(const GameplaySpace& other) : ObjectComponent(other), UnorderedIntrusiveBase()
{
    *this = other;
}

GameplaySpace& GameplaySpace::operator=(const GameplaySpace& other)
{
    m_levelList = other.m_levelList;
    m_levelSelectList = other.m_levelSelectList;
    m_saveData = other.m_saveData;
    m_space2D = other.m_space2D;
    m_pendingLevel = other.m_pendingLevel;
    m_currentLevel = other.m_currentLevel;
    m_portalLevels = other.m_portalLevels;
    m_unlockedLevels = other.m_unlockedLevels;
    m_inTransition = other.m_inTransition;
    m_hudTimeSum = other.m_hudTimeSum;
    m_hudFrameCount = other.m_hudFrameCount;
    m_projectHandled = other.m_projectHandled;
    m_rateAfterCredits = other.m_rateAfterCredits;
    m_avatarOutOfView = other.m_avatarOutOfView;
    m_musicLevel = other.m_musicLevel;
    m_completedLevelSet = other.m_completedLevelSet;
    m_openedDoorSet = other.m_openedDoorSet;
    m_tutorialState = other.m_tutorialState;
    m_endOfFrameActions = other.m_endOfFrameActions;
    m_levelStartActions = other.m_levelStartActions;
    m_levelProperties = other.m_levelProperties;
    m_switchTo2DCalls = other.m_switchTo2DCalls;
    m_switchTo3DCalls = other.m_switchTo3DCalls;
    return *this;
}

GameplaySpace::~GameplaySpace() = default;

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
    m_engineLink.reset();
}

void GameplaySpace::Update()
{
    m_projectHandled = false;
    RunEndOfFrameActions();
}

void GameplaySpace::AddPortalLevel(const String& name)
{
    AddUnique(m_portalLevels, name);
}

void GameplaySpace::AddUnlockedLevel(const String& name)
{
    AddUnique(m_unlockedLevels, name);
}

void GameplaySpace::ClearUnlockedLevels()
{
    while (!m_unlockedLevels.Empty())
        m_unlockedLevels.PopBack();
}

void GameplaySpace::AddEndOfFrameAction(const VariantFunction& function)
{
    m_endOfFrameActions.PushBack(function);
}

void GameplaySpace::RunEndOfFrameActions()
{
    // Actions added while these run are dropped with them, uncalled.
    std::size_t count = m_endOfFrameActions.Size();
    for (std::size_t i = 0; i < count; ++i) {
        VariantFunction function = m_endOfFrameActions[i];
        Variant result;
        function.Call0(result);
    }
    while (!m_endOfFrameActions.Empty())
        m_endOfFrameActions.PopBack();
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
