#include "UI/Menus/MainMenu.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/SingleCallAction.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Input/InputSpace.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"
#include "UI/Browser.h"
#include "UI/Menus/GameStart.h"
#include "UI/Menus/HudLevelData.h"
#include "UI/Menus/LevelSelect.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/Menus/MenuCamera.h"
#include "UI/Menus/MenuHandlers.h"
#include "UI/Menus/MenuPageValues.h"
#include "UI/Menus/OptionsMenu.h"
#include "UI/Menus/SharedLevelFetch.h"
#include "UI/PageMessages.h"

#include <memory>

namespace Orlavane {

namespace {

constexpr const char* SplashPage = "Resources/Default/UI/Html/splash.htm";
constexpr const char* MenuLevel = "MainMenuLevel";
constexpr const char* BlankPage = "Resources/Default/UI/Html/blank.htm";

void LoadPage(const char* objectName, const char* page)
{
    GameObject* object = Name::FindObject(StringRange(objectName));
    if (object && object->Has<Browser>())
        object->Get<Browser>()->LoadURL(String::FromCString(page));
}

GraphicsSpace* UIRenderer()
{
    GameObject* space = Name::FindObject(StringRange("UISpace"));
    return space && space->Has<GraphicsSpace>() ? space->Get<GraphicsSpace>() : nullptr;
}

void SetDimLevel(float level)
{
    if (GraphicsSpace* renderer = UIRenderer())
        renderer->m_dimLevel = level;
}

// The UI space waits dark for the splash page, but not for a page that cannot come: without a
// browser, or once it has died, the dark is lifted so the game's frame shows.
void WatchForLostPage()
{
    GameObject* space = Name::FindObject(StringRange("UISpace"));
    if (!space || !space->Has<ActionList>())
        return;
    // Once it has lifted the dark the watch is done: a fade begun in the same frame (a game started
    // at once) must keep its own dark.
    auto lifted = std::make_shared<bool>(false);
    auto* watch = new Action;
    watch->m_autoDelete = true;
    watch->m_condition = VariantFunction::BindLambda([lifted] {
        GraphicsSpace* renderer = UIRenderer();
        return !*lifted && renderer && renderer->m_dimLevel > 0.0f;
    });
    watch->m_update = VariantFunction::BindLambda([lifted](float, ActionList*) {
        GameObject* menu = Name::FindObject(StringRange("MainMenu"));
        if (!menu || !menu->Has<Browser>() || !menu->Get<Browser>()->HasPage()) {
            SetDimLevel(0.0f);
            *lifted = true;
        }
    });
    space->Get<ActionList>()->AddAction(watch);
}

void OnSplashLoaded(Variant&, RefVariant**)
{
    SetDimLevel(0.0f);
}

void BuildUISpace()
{
    GameObject* space = CreateObject("UISpace", nullptr, "UISpace");
    if (!space)
        return;
    GameObject* camera = CreateObject("Camera2D", space, "");
    if (camera && camera->Has<Camera>() && space->Has<GraphicsSpace>())
        space->Get<GraphicsSpace>()->m_activeCamera = camera->Get<Camera>();
    GameObject* menu = CreateObject("MainMenu", space, "MainMenu");
    LoadSplashPage();
    BindOptionsMenu(menu);
    BindLevelSelect(menu);
    // The splash page says when it has loaded; until then the UI space stays dark.
    MenuArguments::Bind(menu, PageMessages::SplashLoaded, &OnSplashLoaded);
    BindDownloadAndUpdateHandlers(menu);
    BindSharedLevelFetch(menu);
    BindPageAndQuitHandlers(menu);
    BindHudLevelData(CreateObject("HUDBrowser", space, "HUDBrowser"));
    BindGameStart(menu);
    SetPageValuesSource(&FillMenuPageValues);
}

// The menu's own scene begins at the next frame, with the progress forgotten until the menu page
// reads the save again, and the game's keys off.
void ReturnGameToMenu(GameObject* main)
{
    if (GameplaySpace* flow = ComponentOf<GameplaySpace>(main)) {
        flow->m_pendingLevel = String::FromLiteral(MenuLevel);
        flow->m_tutorialState = GameplaySpace::TutorialState();
        flow->m_saveData.Reset();
    }
    if (InputSpace* input = ComponentOf<InputSpace>(main))
        input->SetActive(false);
}

// The camera starts turning on the UI space's next step, once the menu's scene has begun; not when
// another scene took the menu's place (a level started at once, a tool's own scene).
void StartMenuCameraSoon()
{
    if (ActionList* list = ComponentOf<ActionList>(FindNamed("UISpace")))
        list->AddAction(new SingleCallAction(VariantFunction::BindLambda([] {
            GameplaySpace* flow = GetMainGameplaySpace();
            if (flow
                && (flow->m_currentLevel == StringRange(MenuLevel) || flow->m_pendingLevel == StringRange(MenuLevel)))
                StartMenuCamera();
        }),
            *list));
}

}

void LoadSplashPage()
{
    LoadPage("MainMenu", SplashPage);
}

void ShowMainMenu()
{
    GameObject* main = FindNamed("MainSpace");
    ReturnGameToMenu(main);
    if (FindNamed("MainMenu")) {
        LoadSplashPage();
        LoadPage("PauseMenu", BlankPage);
    } else {
        BuildUISpace();
    }
    if (TimeSpace* clock = ComponentOf<TimeSpace>(main))
        clock->m_paused = false;
    SendToEngine(GraphicsMessages::UnlockMouse);
    SetDimLevel(1.0f);
    StartMenuCameraSoon();
    WatchForLostPage();
}

}
