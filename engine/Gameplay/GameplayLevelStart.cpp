#include "Containers/ReportError.h"
#include "FileIO/NativePath.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/FadeTransition.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/RenderComponent.h"
#include "Input/InputSpace.h"
#include "Platform/Window/Cursor.h"
#include "Resource/Resource.h"
#include "Resource/ResourceManager.h"
#include "Shared/ExternalDataErrors.h"
#include "UI/Browser.h"
#include "UI/Menus/MainMenu.h"
#include "UI/PageMessages.h"

#include <algorithm>

namespace Orlavane {

namespace {

// The level that shows every object in its own colour, for checking levels by eye.
const char* const TestLevelName = "TestLevel";
void LoadBlankPageOf(const char* object)
{
    if (Browser* browser = ComponentOf<Browser>(FindNamed(object)))
        browser->LoadBlankPage();
}

// A level whose file lies in the player's folder came from outside (a shared level).
bool IsOutsideLevel(const String& level)
{
    ResourceManager* resources = ResourceManager::Instance();
    String file = String::Concat(level.Range(), StringRange(".trr"));
    const ResourceManager::ResourceMap::Cell* held = resources ? resources->GetResources().Find(file) : nullptr;
    return held && held->value && IsPlayerFile(NativePath(held->value->GetName().Range()));
}

void SetInputActive(GameObject* space, bool active)
{
    if (InputSpace* input = ComponentOf<InputSpace>(space))
        input->SetActive(active);
}

}

void GameplaySpace::OnStartLevel(const String& level, bool rateAfterCredits)
{
    TimeSpace* clock = ComponentOf<TimeSpace>(m_owner);
    if (clock && clock->m_paused) {
        StartLevel(level, rateAfterCredits);
        m_levelOnItsOwn = level;
        return;
    }
    FadeTransition(m_owner, VariantFunction::BindLambda([this, level, rateAfterCredits]() {
        StartLevel(level, rateAfterCredits);
        m_levelOnItsOwn = level;
    }));
}

void GameplaySpace::StartLevel(const String& level, bool rateAfterCredits)
{
    m_rateAfterCredits = rateAfterCredits;
    m_pendingLevel = level;
    if (TimeSpace* clock = ComponentOf<TimeSpace>(m_owner))
        clock->m_paused = false;
    LoadBlankPageOf("MainMenu");
    LoadBlankPageOf("PauseMenu");
    SetInputActive(FindNamed("UISpace"), false);
    SetInputActive(m_owner, true);
    ShowCursor(false);
    SendToEngine(GraphicsMessages::LockMouse);
}

void GameplaySpace::BeginLevel(const String& level, bool fromUpdate)
{
    // A level from outside reports its faults, while it is read, built and played, to the error
    // output only: they are its data's, and no box stops the game for them.
    bool outside = IsOutsideLevel(level);
    ExternalDataErrors::SetInPlay(outside);
    // A level that cannot be made is refused before the current one is torn down.
    Level* made = IsLevelName(level.Range().View()) ? GetLevel(level.Range()) : nullptr;
    if (!made) {
        LF_ERROR("The level \"%s\" cannot be played; back to the main menu.", level.CStr());
        m_pendingLevel = String();
        // The menu's own level failing would only be asked for again.
        if (!StringRange::StartsWith(level.Range(), StringRange("MainMenu")))
            ShowMainMenu();
        return;
    }
    RunOnce(m_levelStartActions);
    m_portalLevels.Clear();
    if (!m_currentLevel.Empty())
        SwitchTo3D();
    m_inTransition = false;
    m_hudMissingReported = false;

    Engine* engine = Engine::Instance();
    GameObjectManager* objects = engine ? engine->GetObjectManager() : nullptr;
    Array<GameObjectHandle> keep;
    if (GameObject* hud = FindNamed("HUDBrowser"))
        keep.PushBack(hud->GetHandle());
    if (ObjectSpace* space = ComponentOf<ObjectSpace>(m_owner))
        space->DestroyObjectsExcept(keep);
    // The 2D space was one of the space's objects.
    m_space2D = nullptr;
    if (objects && fromUpdate)
        objects->Update();
    if (objects)
        objects->Create(String::FromLiteral("GameViewport"), m_owner, String::FromLiteral("GameViewport"));
    made->Instantiate(m_owner);
    m_levelProperties = made->m_properties;

    if (GameObject* player = FindNamed("Player"))
        if (Camera* camera = ComponentOf<Camera>(player))
            if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(player->GetSpace()))
                graphics->m_activeCamera = camera;
    m_currentLevel = level;
    m_pendingLevel = String();
    if (!(level == m_levelOnItsOwn))
        m_levelOnItsOwn = String();

    // The backdrop's level, begun with every switch into 2D, is no level the player hears begin:
    // its bell rang over the switch's cue, three bells at once as the credits began.
    if (IsPlayersSpace())
        SoundLevelBegin(level);
    if (m_owner)
        m_owner->RefreshFromPrototype();
    SendToObject(FindNamed("MainSpace"), GraphicsMessages::SetObjectColor, Vector(0.0f, 0.0f, 0.0f, 0.0f));

    // The backdrop's level, begun whenever the 2D mode starts, would reload the HUD's page and show
    // the tagline again in the middle of the player's level.
    if (GameObject* hud = IsPlayersSpace() ? FindNamed("HUDBrowser") : nullptr) {
        if (RenderComponent* render = ComponentOf<RenderComponent>(hud))
            render->SetAlpha(1.0f);
        if (m_levelProperties.m_showCredits)
            SendToObject(hud, "DisplayHub0Credits");
        else if (Browser* browser = ComponentOf<Browser>(hud))
            browser->LoadURL(browser->m_homepage);
    }
    PlaceAtPortal();
    if (level == StringRange(TestLevelName))
        SendToObject(m_owner, GraphicsMessages::SetObjectColor, Vector(0.0f, 0.0f, 0.0f, 1.0f));
    SendToObject(m_owner, SpaceMessages::LevelLoaded);
    if (GameObject* titles = FindNamed("ArcadeCabinetTitles"))
        titles->Listen(titles, String::FromLiteral(PageMessages::Loaded),
            VariantFunction::BindLambda([titles](Object*) { SendToObject(titles, PageMessages::InitCabinets); }));
    RunOnce(m_levelBegunActions);
}

void GameplaySpace::SoundLevelBegin(const String& level)
{
    // Every way out of the pause menu but the resume begins a level or the menu's scene: the music
    // lowered for the pause comes back with it, where it stayed lowered until the next pause.
    if (m_musicLowered) {
        SendAudioEvent(StringRange("RaiseMusicVolume"));
        m_musicLowered = false;
    }
    SendAudioEvent(StringRange("BeginLevel"));
    PlayLevelMusic(level, m_levelProperties);
    SetArcadeVolumes();
    SendAudioParam("MasterVolume", 100.0f);
    SendAudioParam("VolumeSetting", GetSettings()->m_volume);
    SendAudioParam("Mode2D", 0.0f);
}

void GameplaySpace::GoToNextLevel()
{
    for (std::size_t i = 0; i + 1 < m_levelList.Size(); ++i)
        if (m_levelList[i] == m_currentLevel) {
            StartLevel(m_levelList[i + 1], false);
            return;
        }
    ShowMainMenu();
}

void GameplaySpace::GoToPreviousLevel()
{
    if (m_levelList.Empty())
        return;
    for (std::size_t i = 1; i < m_levelList.Size(); ++i)
        if (m_levelList[i] == m_currentLevel) {
            StartLevel(m_levelList[i - 1], false);
            return;
        }
    StartLevel(m_levelList.Back(), false);
}

void GameplaySpace::PlayLevelMusic(const String& level, const LevelProperties& properties)
{
    if (level == m_musicLevel)
        return;
    m_musicLevel = level;
    static const char* const layerMusic[] = {"PlayLayer0", "PlayArcadeMusic", "PlayLevel1Music"};
    if (!properties.m_music.Empty())
        SendAudioEvent(properties.m_music.Range());
    else if (properties.m_layer >= 0 && properties.m_layer <= 2)
        SendAudioEvent(StringRange(layerMusic[properties.m_layer]));
}

void GameplaySpace::SetArcadeVolumes()
{
    if (m_currentLevel != StringRange("Hub1"))
        return;
    float doors = static_cast<float>(m_saveData.m_openedDoors.Size());
    SendAudioParam("Arcade1Vol", doors >= 1.0f ? 100.0f : 0.0f);
    SendAudioParam("Arcade2Vol", 100.0f * std::clamp((doors - 1.0f) / 2.0f, 0.0f, 1.0f));
}

LevelProperties GameplaySpace::LoadLevelProperties(const String& level)
{
    String file = String::Concat(level.Range(), StringRange(".trr"));
    ResourceManager* resources = ResourceManager::Instance();
    if (resources && resources->HasResource(file.Range()))
        if (Level* found = GetLevel(level.Range()))
            return found->m_properties;
    return LevelProperties();
}

}
