#include "Gameplay/Level/TriggerScenes.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Level.h"
#include "GameObject/NameRegistry.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/Actions/TimerAction.h"
#include "Gameplay/Animation/AnimationMessages.h"
#include "Gameplay/Animation/Timeline.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Level/TriggerGoals.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/RenderComponent.h"
#include "Input/InputMessages.h"
#include "Meta/Components/MetaArray.h"
#include "Meta/Components/MetaNumber.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/WindowEvent.h"
#include "UI/Browser.h"
#include "UI/Menus/MainMenu.h"
#include "UI/PageMessages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Orlavane {

namespace {

constexpr float CreditsRideSeconds = 37.0f;
constexpr float DesktopFadeSeconds = 1.5f;
constexpr float FinalGoalSeconds = 5.0f;
constexpr float FinalGoalRiseSeconds = 3.0f;
constexpr float FakeGameEndSeconds = 2.0f;
// How closely the player must look at the desktop wall, as the cosine of the angle.
constexpr float HubNegGlance = 0.95f;
constexpr float EndingGlance = 0.9f;
constexpr float EndingLookSeconds = 2.5f;
constexpr float MenuSelectSeconds = 2.5f;
// The ripple of the side walls: wavelength 50, amplitude 0.25, centred ahead of the camera.
constexpr float RippleAhead = 10.0f;
constexpr float RippleFrequency = 0.04f * 3.14159f;
constexpr float RippleHeight = 0.25f;
const char* const CreditsPage = "./Resources/Default/UI/Html/credits.htm";

Graphics* RunningGraphics()
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetSystemManager()->FindSystem<Graphics>() : nullptr;
}

void RunGraphicsOnce()
{
    if (Graphics* graphics = RunningGraphics())
        graphics->Update();
}

// Whether the player's view points at target within the angle whose cosine is glance.
bool PlayerLooksAt(GameObject* target, float glance)
{
    Camera* camera = ComponentOf<Camera>(FindNamed("Player"));
    Transform* transform = ComponentOf<Transform>(target);
    if (!camera || !transform)
        return false;
    Vector toward = transform->GetPosition() - camera->GetPosition();
    toward.w = 0.0f;
    float length = Length3(toward);
    return length > 0.0f && Dot3(-camera->GetBackward(), toward * (1.0f / length)) > glance;
}

void TriggerCredits(GameObjectHandle)
{
    if (Browser* menu = ComponentOf<Browser>(FindNamed("MainMenu")))
        menu->LoadURL(String::FromCString(CreditsPage));
    if (RailPlayer* rail = ComponentOf<RailPlayer>(FindNamed("Player")))
        rail->MoveForwards(CreditsRideSeconds);
    else
        LF_ERROR("The credits ride needs the object Player on a rail.");
    if (GameplaySpace* flow = GetMainGameplaySpace())
        flow->SwitchTo2D();
}

void ShowHub0Credits()
{
    SendDisplayHub0Credits();
}

void SetUpFakePauseMenu(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    Engine* engine = Engine::Instance();
    if (!trigger || !engine)
        return;
    Window::SetCloseSuppressed(true);
    GameObjectHandle space = HandleOf(SpaceObjectOf(trigger));
    VariantFunction quit = VariantFunction::BindLambda([space](Object*) {
        GameObject* spaceObject = Live(space);
        if (GameplaySpace* flow = ComponentOf<GameplaySpace>(spaceObject))
            flow->m_pendingLevel = String::FromLiteral("Ending1");
        SendToObject(FindNamed("PauseMenu"), PageMessages::ResumeGame);
        if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(spaceObject))
            graphics->m_dimLevel = 1.0f;
    });
    trigger->Listen(engine, String::FromLiteral("FakeQuitGame"), quit);
    trigger->Listen(engine, String::FromLiteral(InputMessages::QuitGame), quit);
}

void FakeGameEnd(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (!trigger)
        return;
    GameObjectHandle space = HandleOf(SpaceObjectOf(trigger));
    RunGoalSequence(FakeGameEndSeconds, false, true, handle, VariantFunction::BindLambda([space]() {
        bool fullscreen = true;
        SendToEngine(GraphicsMessages::SetFullscreen, fullscreen);
        RunGraphicsOnce();
        if (GameplaySpace* flow = ComponentOf<GameplaySpace>(Live(space)))
            flow->m_pendingLevel = String::FromLiteral("FakeGameEndLevel");
    }));
}

void StartFakeGameEndLevel(StringRange name)
{
    GameObject* desktop = Name::FindObject(name);
    GameObject* player = FindNamed("Player");
    Transform* transform = ComponentOf<Transform>(desktop);
    LF_FAIL_IF(
        !transform || !player, void(), "The fake end needs the objects %s and Player.", String::FromRange(name).CStr());
    PlaceViewerInFrontOf(player, desktop);
    GameObjectHandle viewer = player->GetHandle();
    GameObjectHandle shown = desktop->GetHandle();
    QueueAction(player, new LerpAction(DesktopFadeSeconds, VariantFunction::BindLambda([viewer, shown](float, float) {
        GameObject* player = Live(viewer);
        PlaceViewerInFrontOf(player, Live(shown));
        if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(SpaceObjectOf(player)))
            graphics->m_dimLevel = 0.0f;
    })));
    // The desktop takes the screen's proportions; a capture without height gives the view's.
    Graphics* graphics = RunningGraphics();
    float aspect = 16.0f / 9.0f;
    if (graphics) {
        PixelBuffer& desktopImage = graphics->GetDesktopImage().GetPixels();
        IVector2 view = graphics->GetViewportSize();
        if (desktopImage.GetHeight() > 0)
            aspect = static_cast<float>(desktopImage.GetWidth()) / static_cast<float>(desktopImage.GetHeight());
        else if (view.y > 0)
            aspect = static_cast<float>(view.x) / static_cast<float>(view.y);
    }
    Vector scale = transform->GetScale();
    scale.x = scale.y * aspect;
    transform->SetScale(scale);
    if (RenderComponent* hud = ComponentOf<RenderComponent>(FindNamed("HUDBrowser")))
        hud->SetAlpha(0.0f);
    IVector2 windowSize = graphics ? graphics->GetWindowSize() : IVector2(1280, 720);
    SendToEngine(GraphicsMessages::NativeFullscreen);
    RunGraphicsOnce();
    // The next level gets the window back as it was before the scene took the screen, and the
    // picture its own proportions: the screen's would letter-box every later level.
    if (GameplaySpace* flow = GetGameplaySpaceOf(desktop))
        flow->m_levelStartActions.PushBack(VariantFunction::BindLambda([windowSize]() {
            if (Graphics* graphics = RunningGraphics())
                graphics->RestoreAspect();
            SendToEngine(GraphicsMessages::ResolutionChange, windowSize);
        }));
}

// The spot on the first hub's floor, before its first portal and looking at that portal's screen,
// where the game goes on after the ending, and the spot on the screen where the avatar stands: both
// marked in the hub's data.
constexpr const char* EndingHub = "Hub0";
constexpr const char* EndingPortal = "Portal1";
constexpr const char* EndingSpot = "EndingReturn";
constexpr const char* EndingAvatarSpot = "EndingReturnAvatar";

// The Transform of level's object name; null when the level places none.
const Transform* MarkedSpot(const Level& level, const char* name)
{
    for (const GameObjectInstance& object : level.m_objects)
        if (object.m_name == StringRange(name))
            return object.GetPrototype().GetComponent<Transform>();
    return nullptr;
}

// The hub's entry the game goes on with after the ending: the player and the avatar on the spots the
// hub marks. No size is kept: the avatar comes back at the size it is made with. A hub that marks
// no spots is reported, and its entry names no portal: the hub then begins as its data places the
// players.
GameplaySpace::PrevLevelData WayBackAfterTheEnding()
{
    GameplaySpace::PrevLevelData entry;
    entry.m_levelName = String::FromLiteral(EndingHub);
    entry.m_levelProperties = GameplaySpace::LoadLevelProperties(entry.m_levelName);
    const Level* hub = LevelExists(entry.m_levelName) ? GetLevel(StringRange(EndingHub)) : nullptr;
    const Transform* stand = hub ? MarkedSpot(*hub, EndingSpot) : nullptr;
    const Transform* avatar = hub ? MarkedSpot(*hub, EndingAvatarSpot) : nullptr;
    if (!stand || !avatar) {
        LF_ERROR("The level %s marks no %s and %s: the game goes on at its start after the ending.", EndingHub,
            EndingSpot, EndingAvatarSpot);
        return entry;
    }
    entry.m_portalName = String::FromLiteral(EndingPortal);
    entry.m_transform = *stand;
    entry.m_avatarPos = avatar->GetPosition();
    return entry;
}

void FinalGoal(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (!trigger)
        return;
    // The final goal is reached once.
    if (Trigger3D* goal = ComponentOf<Trigger3D>(trigger))
        goal->SetTrigger(String());
    GameObjectHandle space = HandleOf(SpaceObjectOf(trigger));
    auto elapsed = std::make_shared<float>(0.0f);
    auto* rise = new LerpAction(FinalGoalSeconds, VariantFunction::BindLambda([space, elapsed](float, float dt) {
        *elapsed += dt;
        if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(Live(space)))
            graphics->m_objectColor = Vector(1.0f, 1.0f, 1.0f, std::min(*elapsed / FinalGoalRiseSeconds, 1.0f));
    }));
    rise->m_end = VariantFunction::BindLambda([space](ActionList*) {
        GameObject* spaceObject = Live(space);
        if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(spaceObject))
            graphics->m_objectColor = Vector(1.0f, 1.0f, 1.0f, 0.0f);
        GameplaySpace* flow = ComponentOf<GameplaySpace>(spaceObject);
        if (!flow)
            return;
        GameplaySpace::SaveData& save = flow->m_saveData;
        // The ending ends the level whose screen led into it, whose entry the portal pushed under
        // the portal's name: that level is completed, not the scene the final goal stands in. A
        // game continued inside the ending came through no screen and completes nothing.
        const String entered = save.GetCurrentLevelData().m_levelName;
        if (!save.GetCurrentLevelData().m_portalName.Empty() && LevelExists(entered))
            flow->MarkLevelCompleted(entered);
        // The player leaves that level for the hub as a level's exit leaves one: its entry gives
        // way, and the hub's takes the top. Kept beneath the hub's, it was a way back into it.
        if (save.m_prevLevelData.Size() > 1)
            save.m_prevLevelData.PopBack();
        save.GetCurrentLevelData() = WayBackAfterTheEnding();
        flow->SaveGame(save);
        ShowMainMenu();
    });
    QueueAction(trigger, rise);
}

void SetUpHubNeg(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (!trigger)
        return;
    GameObject* desktop = FindNamed("FakeDesktopTimeline");
    if (Timeline* timeline = ComponentOf<Timeline>(desktop)) {
        GameObjectHandle wall = desktop->GetHandle();
        auto seen = std::make_shared<bool>(false);
        auto* watch = new Action;
        watch->m_condition = VariantFunction::BindLambda([seen]() { return !*seen; });
        watch->m_update = VariantFunction::BindLambda([seen, wall](float, ActionList*) {
            GameObject* desktop = Live(wall);
            if (PlayerLooksAt(desktop, HubNegGlance)) {
                *seen = true;
                SendToObject(desktop, AnimationMessages::PlayTimeline);
            }
        });
        QueueAction(desktop, watch);
        timeline->ClearTriggers();
        timeline->AddTriggerTime(0.0f).AddTrigger(String::FromLiteral("AudioEvent(Play_Unlock_Mechanism)"));
        timeline->AddTriggerTime(0.9f).AddTrigger(String::FromLiteral("AudioEvent(OpenDoorEnd)"));
    } else {
        LF_ERROR("SetUpHubNeg needs the object FakeDesktopTimeline with a Timeline.");
    }

    // Each side wall ripples about the height it had at the start.
    struct SideWall {
        GameObjectHandle handle;
        float y;
    };
    auto walls = std::make_shared<std::vector<SideWall>>();
    if (const NameRegistry::Entry* entry = Name::FindEntry(StringRange("SideWall")))
        for (GameObject* wall : entry->value)
            if (Transform* transform = ComponentOf<Transform>(wall))
                walls->push_back(SideWall{wall->GetHandle(), transform->GetPosition().y});
    auto* ripple = new Action;
    ripple->m_update = VariantFunction::BindLambda([walls](float, ActionList*) {
        Camera* camera = ComponentOf<Camera>(FindNamed("Player"));
        if (!camera)
            return;
        Vector eye = camera->GetPosition();
        for (const SideWall& wall : *walls) {
            Transform* transform = ComponentOf<Transform>(Live(wall.handle));
            if (!transform)
                continue;
            Vector position = transform->GetPosition();
            float h = std::sin((position.x - (eye.x + RippleAhead)) * RippleFrequency) * RippleHeight;
            position.y = wall.y > eye.y ? wall.y - h : wall.y + h;
            transform->SetPosition(position);
        }
    });
    QueueAction(trigger, ripple);
}

// The four numbers of a title's rectangle; false, reported, when the array holds fewer.
bool ReadRect(const RefVariant* array, float (&rect)[4])
{
    MetaArray* meta = array && array->GetType() ? array->GetType()->FindComponent<MetaArray>() : nullptr;
    std::size_t count = 0;
    if (meta)
        meta->ForEach(array->m_data, [&](const RefVariant& element) {
            RefVariant value = element.Unwrapped();
            if (count < 4 && value.GetType() && value.GetType()->HasComponent<MetaNumber>())
                rect[count] = static_cast<float>(value.ToNumber());
            ++count;
        });
    bool finite = count >= 4 && std::isfinite(rect[0]) && std::isfinite(rect[1]) && std::isfinite(rect[2])
        && std::isfinite(rect[3]);
    if (!finite)
        LF_ERROR("LevelTitleRect needs four finite numbers; the title is left as it is.");
    return finite;
}

void SetUpEnding1(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    if (!trigger)
        return;
    if (GameObject* desktop = FindNamed("FakeDesktopTimeline")) {
        GameObjectHandle wall = desktop->GetHandle();
        auto looked = std::make_shared<float>(0.0f);
        auto* watch = new Action;
        watch->m_update = VariantFunction::BindLambda([looked, wall](float dt, ActionList*) {
            if (PlayerLooksAt(Live(wall), EndingGlance))
                *looked += dt;
        });
        // Once looked at long enough the watch stays in the list and asks again every frame: the
        // desktop plays on whatever stopped it.
        watch->m_condition = VariantFunction::BindLambda([looked, wall]() {
            if (*looked < EndingLookSeconds)
                return true;
            SendToObject(Live(wall), AnimationMessages::PlayTimeline);
            return false;
        });
        QueueAction(desktop, watch);
    }
    if (GameObject* titles = FindNamed("CreditsTitles")) {
        GameObjectHandle browser = titles->GetHandle();
        trigger->Listen(titles, String::FromLiteral(PageMessages::LevelTitleRect),
            VariantFunction::BindLambda([browser](Object*, RefVariant* name, RefVariant* array) {
                float rect[4] = {};
                if (name && ReadRect(array, rect))
                    ShowBrowserTextureOn(Live(browser), name->ToStringRange(), rect[0], rect[1], rect[2], rect[3]);
            }));
        SendToObject(titles, PageMessages::InitCabinets);
        titles->Listen(titles, String::FromLiteral(PageMessages::Loaded),
            VariantFunction::BindLambda(
                [browser](Object*) { SendToObject(Live(browser), PageMessages::InitCabinets); }));
    }
}

void SetUpOrthographicMenu(GameObjectHandle handle)
{
    GameObject* trigger = handle.Get();
    GameObject* space = SpaceObjectOf(trigger);
    if (!space)
        return;
    auto selected = std::make_shared<bool>(false);
    GameObjectHandle spaceHandle = space->GetHandle();
    trigger->Listen(space, String::FromLiteral(InputMessages::AnyInput),
        VariantFunction::BindLambda([selected, spaceHandle](Object*, const WindowEvent* event) {
            if (!event || *event != WindowEvent::keyPressed || *selected)
                return;
            *selected = true;
            GameObject* menu = FindNamed("MenuBrowser");
            LF_FAIL_IF(!menu, void(), "The menu level has no MenuBrowser to select.");
            SendToObject(menu, "Select");
            SendAudioEvent(StringRange("Play_selection"));
            QueueAction(menu,
                new TimerAction(VariantFunction::BindLambda(
                                    [spaceHandle]() { SendToObject(Live(spaceHandle), GameplayMessages::NextLevel); }),
                    MenuSelectSeconds));
        }));
}

}

void PlaceViewerInFrontOf(GameObject* viewer, GameObject* object)
{
    Transform* view = ComponentOf<Transform>(viewer);
    Transform* target = ComponentOf<Transform>(object);
    if (!view || !target)
        return;
    float distance = std::fabs(target->GetScale().y) / (2.0f * std::tan(0.5235988f));
    Vector offset;
    if (Camera* camera = ComponentOf<Camera>(viewer))
        offset = camera->m_offset;
    view->SetPosition(target->GetPosition() + target->GetRotation()[2] * distance - offset);
    view->SetRotation(target->GetRotation());
}

void ShowBrowserTextureOn(GameObject* browser, StringRange name, float e0, float e1, float e2, float e3)
{
    Browser* page = ComponentOf<Browser>(browser);
    Texture* texture = page ? page->GetPageTexture() : nullptr;
    const NameRegistry::Entry* entry = Name::FindEntry(name);
    if (!entry)
        return;
    Array<GameObject*> objects = entry->value;
    for (GameObject* object : objects) {
        if (texture && object->m_messager) {
            object->m_messager->Send(StringRange(GraphicsMessages::SetDiffuseTexture), *texture);
            object->m_messager->Send(StringRange(GraphicsMessages::SetEmissiveTexture), *texture);
        }
        if (RenderComponent* render = ComponentOf<RenderComponent>(object))
            render->SetTexOffset(Vector(e0, e2, e1, e3));
    }
}

void AddSceneTriggers(Gameplay& gameplay)
{
    gameplay.AddTriggerFunction(String::FromLiteral("TriggerCredits"), TriggerRow<&TriggerCredits>());
    gameplay.AddTriggerFunction(String::FromLiteral("ShowHub0Credits"), TriggerRow<&ShowHub0Credits>());
    gameplay.AddTriggerFunction(String::FromLiteral("SetUpFakePauseMenu"), TriggerRow<&SetUpFakePauseMenu>());
    gameplay.AddTriggerFunction(String::FromLiteral("FakeGameEnd"), TriggerRow<&FakeGameEnd>());
    gameplay.AddTriggerFunction(String::FromLiteral("StartFakeGameEndLevel"), TriggerRow<&StartFakeGameEndLevel>());
    gameplay.AddTriggerFunction(String::FromLiteral("FinalGoal"), TriggerRow<&FinalGoal>());
    gameplay.AddTriggerFunction(String::FromLiteral("SetUpHubNeg"), TriggerRow<&SetUpHubNeg>());
    gameplay.AddTriggerFunction(String::FromLiteral("SetUpEnding1"), TriggerRow<&SetUpEnding1>());
    gameplay.AddTriggerFunction(String::FromLiteral("SetUpOrthographicMenu"), TriggerRow<&SetUpOrthographicMenu>());
}

}
