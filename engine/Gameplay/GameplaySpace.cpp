#include "Gameplay/GameplaySpace.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/Name.h"
#include "Gameplay/AnalyticsSpace.h"
#include "Gameplay/Animation/Animation.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/Projected/Background2DComponent.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/GraphicsMessages.h"
#include "Meta/MetaClassBuilder.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

// The game flow's members reach the background component's record, which therefore takes the
// index after this one.
void RegisterGameplaySpaceMeta(MetaData* meta)
{
    RegisterComponent<GameplaySpace>(meta);
    MetaClassBuilder<GameplaySpace> metaClass(meta);
    LF_META_MEMBER(metaClass, m_levelList, 1);
    LF_META_MEMBER(metaClass, m_levelSelectList, 1);
    GetMetaData<Background2DComponent>();
}

// Listens on space to name with a handler bound to the component.
template <typename F>
void ListenOn(GameObject* space, const char* name, F handler)
{
    if (space)
        space->Listen(space, String::FromCString(name), VariantFunction::BindLambda(handler));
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
    m_levelOnItsOwn = other.m_levelOnItsOwn;
    m_avatarOutOfView = other.m_avatarOutOfView;
    m_musicLevel = other.m_musicLevel;
    m_completedLevelSet = other.m_completedLevelSet;
    m_openedDoorSet = other.m_openedDoorSet;
    m_tutorialState = other.m_tutorialState;
    m_endOfFrameActions = other.m_endOfFrameActions;
    m_levelStartActions = other.m_levelStartActions;
    m_levelBegunActions = other.m_levelBegunActions;
    m_levelProperties = other.m_levelProperties;
    return *this;
}

GameplaySpace::~GameplaySpace() = default;

void GameplaySpace::Initialize(GameObject*, Engine* engine)
{
    if (Gameplay* gameplay = GetGameplay())
        IntrusiveAppend(gameplay->GetSpaces(), this);
    GameObject* space = m_owner;
    RegisterInputActions(space);
    ListenOn(space, GraphicsMessages::ViewportResized, [this](Object*) { OnViewportResized(); });
    ListenOn(space, "KillPlayer2D", [this](Object*) { OnKillPlayer2D(); });
    ListenOn(space, GameplayMessages::DisplayHUDMessage, [](Object*, RefVariant* text, RefVariant* seconds) {
        if (text && seconds)
            ShowHUDMessage(String::FromRange(text->ToStringRange()), static_cast<float>(seconds->ToNumber()));
    });
    ListenOn(space, GameplayMessages::HideHUDMessage, [this](Object*) { OnHideHUDMessage(); });
    ListenOn(space, "DebugToggleFPSGraph", [this](Object*) { OnDebugToggleFPSGraph(); });
    // Only the main space begins levels for the engine's messages: the backdrop's instance would
    // begin them a second time in its own space.
    if (engine && space && space->GetNameText() == StringRange("MainSpace")) {
        m_engineMessager = std::make_unique<Messager>(this);
        Object::Listen(engine, String::FromLiteral("EndCredits"),
            VariantFunction::BindLambda([this](Object*) { OnEndCredits(); }));
        Object::Listen(engine, String::FromLiteral(GameplayMessages::StartLevel),
            VariantFunction::BindLambda([this](Object*, RefVariant* level, const bool* rate) {
                if (level && rate)
                    OnStartLevel(String::FromRange(level->ToStringRange()), *rate);
            }));
    }
    ListenOn(space, GameplayMessages::StartLevelNoFade, [this](Object*, RefVariant* level) {
        if (level)
            StartLevel(String::FromRange(level->ToStringRange()), false);
    });
    ListenOn(space, "SaveProjPositionForNextLevel", [this](Object*) { SaveProjPosition(); });
    ListenOn(space, "AddEndOfFrameAction", [this](Object*, const VariantFunction* function) {
        if (function)
            AddEndOfFrameAction(*function);
    });
    ListenOn(space, "ReloadFiles", [](Object*) { SendToEngine(GraphicsMessages::ReloadFiles); });
    ListenOn(space, "AddTicket", [this](Object*) { AddTicket(); });
}

void GameplaySpace::RegisterInputActions(GameObject* space)
{
    ListenOn(space, "ToggleFullscreen", [](Object*) { SendToEngine(GraphicsMessages::ToggleFullscreen); });
    ListenOn(space, "Orlavane", [](Object*) { SendAudioEvent(StringRange("Orlavane")); });
    ListenOn(space, "PreviousLevel", [this](Object*) { GoToPreviousLevel(); });
    ListenOn(space, GameplayMessages::NextLevel, [this](Object*) { GoToNextLevel(); });
    ListenOn(space, "Project", [this](Object*) { OnProject(); });
    ListenOn(space, GameplayMessages::RestartLevel, [this](Object*) { OnRestartLevel(); });
    ListenOn(space, "DebugMenu", [this](Object*) { OnDebugMenu(); });
    ListenOn(space, GameplayMessages::PauseMenu, [this](Object*) { TogglePauseMenu(); });
    ListenOn(space, GameplayMessages::ResumeGame, [this](Object*) { SetPauseMenuVisible(false); });
}

void GameplaySpace::Uninitialize(GameObject*, Engine*)
{
    if (Gameplay* gameplay = GetGameplay())
        IntrusiveRemove(gameplay->GetSpaces(), this);
    m_listIndex = -1;
    m_engineMessager.reset();
}

void GameplaySpace::Update()
{
    m_projectHandled = false;
    if (!m_pendingLevel.Empty())
        BeginLevel(String(m_pendingLevel), true);
    SendLevelDataToHUD();
    if (m_owner && m_owner->Has<AnalyticsSpace>())
        m_owner->Get<AnalyticsSpace>()->AddFrameTime();
    if (!m_space2D && IsPlayersSpace())
        UpdateIndicator();
    RunOnce(m_endOfFrameActions);
}

bool GameplaySpace::IsPlayersSpace() const
{
    return m_owner && m_owner == FindNamed("MainSpace");
}

void GameplaySpace::UpdateIndicator()
{
    Vector projected;
    bool can = CanProject(nullptr, &m_avatarOutOfView, &projected);
    GameObject* avatar = FindNamed("ProjectedPlayer");
    GameObject* hud = FindNamed("HUDBrowser");
    if (!hud && !m_hudMissingReported && !m_currentLevel.Empty()) {
        m_hudMissingReported = true;
        LF_ERROR("There is no HUDBrowser to show the way to the avatar in %s.", m_currentLevel.CStr());
    }
    // An avatar the player could project stands still for it, unless it is cheering a goal.
    Animation* animation = can ? ComponentOf<Animation>(avatar) : nullptr;
    if (animation && animation->m_stateName != StringRange("LevelComplete"))
        animation->SetState(String::FromLiteral("Stand"));
    if (!can && avatar) {
        float x = projected.x;
        float y = projected.y;
        if (projected.z > 1.0f) {
            x = -x;
            y = -y;
        }
        // A point straight ahead or behind has no direction to show.
        float larger = std::max(std::fabs(x), std::fabs(y));
        if (larger > 0.0f && std::isfinite(larger)) {
            x /= larger;
            y /= larger;
            SendToObject(hud, "UpdateIndicator", x, y);
        }
    }
    if (ProjectedPlayer* player = ComponentOf<ProjectedPlayer>(avatar))
        player->m_cannotProject = !can;
    bool visible = m_avatarOutOfView && !m_inTransition;
    SendToObject(hud, "SetIndicatorVisible", visible);
}

void GameplaySpace::OnRestartLevel()
{
    m_saveData.GetCurrentLevelData().m_restoreEntry = true;
    StartLevel(m_currentLevel, false);
}

void GameplaySpace::OnViewportResized()
{
    if (!m_space2D)
        return;
    RemoveDeathBorder();
    SetUpDeathBorder();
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
    m_unlockedLevels.Clear();
}

void GameplaySpace::AddEndOfFrameAction(const VariantFunction& function)
{
    m_endOfFrameActions.PushBack(function);
}

void GameplaySpace::RunOnce(Array<VariantFunction>& actions)
{
    std::size_t count = actions.Size();
    for (std::size_t i = 0; i < count && i < actions.Size(); ++i) {
        VariantFunction function = actions[i];
        Variant result;
        function.Call0(result);
    }
    actions.Clear();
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
