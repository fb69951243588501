// The object, door, sound and scene triggers of level data.
#include "GameFlowTestSupport.h"

#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Animation/Timeline.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/RenderComponent.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/SaveFile.h"
#include "GameObject/Children.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"
#include "UI/BridgeValues.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Orlavane;

namespace {

class ObjectTriggerTest : public GameFlowTest {
protected:
    ObjectTriggerTest()
    {
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n"
            "    GameplaySpace = { levelList = [ Level1, Level2, Level3, ], },\n"
            "    AnalyticsSpace = { },\n    ActionList = { },\n    InputSpace = { },\n    GraphicsSpace = { },");
        WritePrototype("Thing", "    Transform = { },\n    ActionList = { },");
        WritePrototype("UISpace", "    ObjectSpace = { },\n    TimeSpace = { },");
        WritePrototype("FinalThing",
            "    Transform = { },\n    ActionList = { },\n    Trigger3D = { trigger = \"FinalGoal()\", },");
        WritePrototype("Target",
            "    Transform = { position = ( 1, 2, 3, 1 ), scale = ( 1, 4, 1, 0 ), "
            "rotation = ( ( 0, 1, 0, 0 ), ( -1, 0, 0, 0 ), ( 0, 0, 1, 0 ), ( 0, 0, 0, 1 ) ), },");
        WritePrototype("WallSwitch", "    Transform = { },\n    RenderComponent = { },");
        WritePrototype("Viewer", "    Transform = { },\n    Camera = { },\n    ActionList = { },");
        WritePrototype("DoorTimeline", "    Transform = { },\n    Timeline = { },\n    ActionList = { },");
        WritePrototype("Holder",
            "    Transform = { },\n    Children = { instances = [ { protoBase = Target, name = Held, }, ], },");
        WritePrototype("BlastDoor",
            "    Transform = { },\n    Children = { instances = [ { protoBase = DoorTimeline, name = BlastDoorTimeline, }, ], },");
    }
    void Start()
    {
        StartFlow();
        Flow().StartLevel(String::FromLiteral("Level1"), false);
        Step();
        m_heard.Take();
    }
    void Trigger(const char* text, GameObject* object = nullptr)
    {
        GameplaySystem().CallTrigger(StringRange(text), object);
    }
    // The first hub, marking where the game goes on after the ending (spots no code names), the
    // Finale, and the ending's first scene, which awards no ticket.
    void WriteHubWithWayBack()
    {
        WritePrototype("Marker", "    Transform = { },");
        WriteLevel("Hub0",
            "{ protoBase = Marker, name = EndingReturn, Transform = { position = ( 3, -4, 1.5, 1 ), "
            "rotation = ( ( 0, 1, 0, 0 ), ( 0, 0, 1, 0 ), ( 1, 0, 0, 0 ), ( 0, 0, 0, 1 ) ), }, }, "
            "{ protoBase = Marker, name = EndingReturnAvatar, Transform = { position = ( 3, 9, 2, 1 ), }, },",
            "layer = 0, awardsTicket = false, canReturnToHub = false,");
        WriteLevel("Finale", "{ protoBase = Thing, name = finale, },");
        WriteLevel("Ending1", "{ protoBase = Thing, name = ending, },", "awardsTicket = false,");
    }
};

}

TEST_F(ObjectTriggerTest, PrintStringPrintsItsTextAsItIs)
{
    Start();
    m_errors.Clear();
    Trigger("PrintString(50%)");
    Trigger("PrintString(%s%n%d)");
    ASSERT_EQ(m_errors.Lines().size(), 2u);
    EXPECT_EQ(m_errors.Lines()[0], "50%\n");
    EXPECT_EQ(m_errors.Lines()[1], "%s%n%d\n");
}

TEST_F(ObjectTriggerTest, MoveObjectMovesEveryObjectOfTheNameAndLookAtObjectFramesTheTarget)
{
    Start();
    GameObject* first = Spawn("Thing", "Box");
    GameObject* second = Spawn("Thing", "Box");
    Spawn("Target", "Spot");
    Trigger("MoveObject(Box, Spot)");
    for (GameObject* box : {first, second}) {
        EXPECT_EQ(box->Get<Transform>()->GetPosition(), Vector(1, 2, 3, 1));
        EXPECT_EQ(box->Get<Transform>()->GetRotation()[0], Vector(0, 1, 0, 0));
    }

    GameObject* viewer = Spawn("Viewer", "Eye");
    Trigger("LookAtObject(Eye, Spot)");
    float distance = 4.0f * 0.5f / std::tan(0.4537856f);
    Vector at = viewer->Get<Transform>()->GetPosition();
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    EXPECT_NEAR(at.z, 3.0f + distance, 1e-4f);
    Vector ahead = viewer->Get<Camera>()->GetBackward() * -1.0f;
    EXPECT_NEAR(ahead.z, -1.0f, 1e-5f) << "looking at the target";
    Trigger("LookAtObject(Eye, Nowhere)");
    EXPECT_NEAR(viewer->Get<Transform>()->GetPosition().z, 3.0f + distance, 1e-4f);
}

TEST_F(ObjectTriggerTest, ASavedDoorIsRemovedAtInitAndANewOneIsRecordedOnceAndOpensOnTheNextLoad)
{
    Start();
    GameObject* door = Spawn("BlastDoor", "Gate");
    Timeline* timeline = door->Get<Children>()->FindChild(StringRange("BlastDoorTimeline"))->Get<Timeline>();
    Trigger("InitDoor()", door);
    EXPECT_TRUE(Flow().m_openedDoorSet.Find(StringRange("Gate")));
    ASSERT_EQ(Flow().m_saveData.m_openedDoors.Size(), 1u);
    EXPECT_FALSE(timeline->IsPlaying());
    SendToMain("LevelLoaded");
    EXPECT_TRUE(timeline->IsPlaying());

    // The next visit finds the door opened: it goes, and is not recorded again.
    GameObject* again = Spawn("BlastDoor", "Gate");
    GameObjectHandle handle = again->GetHandle();
    Trigger("InitDoor()", again);
    Step();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(Flow().m_saveData.m_openedDoors.Size(), 1u);

    // A door without its timeline child is reported.
    m_errors.Clear();
    Trigger("OpenDoor()", Spawn("Thing", "Plain"));
    EXPECT_TRUE(m_errors.Contains("no BlastDoorTimeline")) << Reports();
}

TEST_F(ObjectTriggerTest, DoorsTimelinesDeletionsAndSoundsByName)
{
    Start();
    GameObject* door = Spawn("DoorTimeline", "Door1");
    m_heard.Record(door, "PlayTimeline");
    Trigger("OpenBlastDoor(Door1)", door);
    EXPECT_EQ(TakeHeard("PlayTimeline"), std::vector<std::string>{"PlayTimeline"});
    m_errors.Clear();
    Trigger("OpenBlastDoor(Door9)", door);
    EXPECT_TRUE(m_errors.Contains("OpenBlastDoor: GameObject Door9 doesn't exist")) << Reports();

    // A wall switch opens its door once and shows that it was used.
    GameObject* wallSwitch = Spawn("WallSwitch", "Switch");
    Trigger("ToggleWallSwitch(Door1)", wallSwitch);
    Trigger("ToggleWallSwitch(Door1)", wallSwitch);
    EXPECT_EQ(TakeHeard("PlayTimeline").size(), 1u);
    EXPECT_EQ(wallSwitch->Get<RenderComponent>()->GetDiffuseFile(), StringRange("RedWall_Diffuse.png"));

    Trigger("PlayTimeline(Door1)");
    EXPECT_TRUE(door->Get<Timeline>()->IsPlaying());
    Trigger("PlayTimeline(Door9)");
    EXPECT_EQ(m_errors.Lines().back(), "GameObject Door9 doesn't exist\n");

    Trigger("AudioEvent(Play_goal)");
    Trigger("Start2DMusic()");
    EXPECT_EQ(TakeHeard("AudioEvent"), (std::vector<std::string>{"AudioEvent Play_goal", "AudioEvent Begin2D"}));

    GameObjectHandle handle = door->GetHandle();
    // The menus and the HUD are the game's: a level that names them removes nothing.
    GameObject* hud = Create("Thing", Create("UISpace", nullptr, "UISpace"), "HUDBrowser");
    ASSERT_NE(hud, nullptr);
    Trigger("DeleteGameObject(Door1)");
    Trigger("DeleteGameObject(Door9)");
    Trigger("DeleteGameObject(HUDBrowser)");
    Step();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(Find("HUDBrowser"), hud);
}

TEST_F(ObjectTriggerTest, TriggerMoveSendsTheRailOnAndSlidesTheAvatarOntoTheTrigger)
{
    Start();
    m_heard.Record(MainSpace(), "RailForwards");
    GameObject* avatar = Spawn("Thing", "ProjectedPlayer");
    GameObject* lone = Spawn("Target", "Lone");
    Trigger("TriggerMove()", lone);
    EXPECT_EQ(TakeHeard("RailForwards"), std::vector<std::string>{"RailForwards"});
    Step();
    EXPECT_EQ(avatar->Get<Transform>()->GetPosition(), Vector(1, 2, 3, 1));
    EXPECT_NE(Find("Lone"), nullptr) << "without a holder nothing is removed";

    // A trigger sits on what it removes: its holder goes, with the trigger, and nothing else.
    GameObject* holder = Spawn("Holder", "Holder");
    GameObject* held = holder->Get<Children>()->FindChild(StringRange("Held"));
    ASSERT_NE(held, nullptr);
    held->Get<Transform>()->SetPosition(Vector(4, 5, 6, 1));
    const GameObjectHandle holderHandle = holder->GetHandle();
    const GameObjectHandle heldHandle = held->GetHandle();
    Trigger("TriggerMove()", held);
    EXPECT_EQ(TakeHeard("RailForwards"), std::vector<std::string>{"RailForwards"});
    Step();
    EXPECT_FALSE(holderHandle.IsValid());
    EXPECT_FALSE(heldHandle.IsValid());
    EXPECT_EQ(avatar->Get<Transform>()->GetPosition(), Vector(4, 5, 6, 1)) << "slid to where the trigger was";
    EXPECT_NE(Find("Lone"), nullptr);
    EXPECT_NE(Find("ProjectedPlayer"), nullptr);
    EXPECT_EQ(m_errors.Count(), m_errors.Count("is not a system!")) << Reports();
}

TEST_F(ObjectTriggerTest, TheFinalGoalFadesInHoldsThenSendsThePlayerBackToTheFirstHub)
{
    WriteHubWithWayBack();
    Start();
    // Come to the ending through the Finale's screen in the hub.
    GameplaySpace::SaveData& save = Flow().m_saveData;
    save.GetCurrentLevelData().m_levelName = String::FromLiteral("Hub0");
    save.GetCurrentLevelData().m_portalName = String::FromLiteral("Portal5");
    save.PushLevelData(String::FromLiteral("Finale"), String::FromLiteral("Portal5"));
    const std::size_t stack = save.m_prevLevelData.Size();
    GameObject* goal = Spawn("FinalThing", "Final");
    Trigger("FinalGoal()", goal);
    EXPECT_TRUE(goal->Get<Trigger3D>()->m_trigger.Empty()) << "reached once";
    auto Alpha = [&] { return MainSpace()->Get<GraphicsSpace>()->m_objectColor.w; };
    Steps(15);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-5f);
    Steps(16);
    EXPECT_EQ(Alpha(), 1.0f);
    Steps(18);
    EXPECT_EQ(Alpha(), 1.0f);
    Steps(3);
    EXPECT_EQ(Alpha(), 0.0f);
    // The main menu forgets the progress in memory; the save holds the way back.
    GameplaySpace::SaveData saved;
    ASSERT_TRUE(SaveFile::Load(saved));
    // The Finale's entry gave way to the hub's: nothing under the hub leads back into the Finale.
    ASSERT_EQ(saved.m_prevLevelData.Size(), stack - 1);
    for (const GameplaySpace::PrevLevelData& entry : saved.m_prevLevelData)
        EXPECT_NE(entry.m_levelName, StringRange("Finale"));
    const GameplaySpace::PrevLevelData& top = saved.GetCurrentLevelData();
    EXPECT_EQ(top.m_levelName, StringRange("Hub0"));
    EXPECT_EQ(top.m_portalName, StringRange("Portal1"));
    // Where the hub's data marks it: the player on its spot, looking as it looks, the avatar on its
    // own; of no recorded size, the avatar keeps the size it is made with.
    EXPECT_EQ(top.m_transform.GetPosition(), Vector(3.0f, -4.0f, 1.5f, 1.0f));
    EXPECT_EQ(top.m_transform.GetRotation()[0], Vector(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(top.m_transform.GetRotation()[2], Vector(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(top.m_avatarPos, Vector(3.0f, 9.0f, 2.0f, 1.0f));
    EXPECT_EQ(top.m_scale, Vector(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(TakeHeard("UnlockMouse").size(), 1u) << "the main menu";
}

// The ending completes the level whose screen led into it, through the completion every level's
// end takes: its "LevelCompleted" and, as its data says, its ticket; the first time only. A game
// continued from a save inside the ending came through no screen and is credited with nothing.
TEST_F(ObjectTriggerTest, TheFinalGoalCompletesTheLevelWhoseScreenLedIntoTheEnding)
{
    WriteHubWithWayBack();
    Start();
    m_heard.Record(MainSpace(), "LevelCompleted");
    const struct {
        const char* way;
        const char* level;
        const char* portal;
        bool completedBefore;
        std::vector<std::string> tickets;
        std::size_t completions;
    } cases[] = {
        {"through the Finale's screen", "Finale", "Portal5", false, {"Finale"}, 1},
        {"continued inside the ending", "Ending1", "", false, {}, 0},
        {"through the Finale's screen once more", "Finale", "Portal5", true, {"Finale"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        Flow().m_completedLevelSet = HashMap<String, bool>();
        GameplaySpace::SaveData& save = Flow().m_saveData;
        save.Reset();
        save.m_prevLevelData.Clear();
        save.PushLevelData(String::FromCString(c.level), String::FromCString(c.portal));
        if (c.completedBefore) {
            Flow().m_completedLevelSet.Insert(String::FromCString(c.level), true);
            save.m_completedLevels.PushBack(String::FromCString(c.level));
        }
        m_heard.Take();
        Trigger("FinalGoal()", Spawn("FinalThing", "Final"));
        Steps(52);
        ASSERT_EQ(TakeHeard("UnlockMouse").size(), 1u) << "the main menu";
        GameplaySpace::SaveData saved;
        ASSERT_TRUE(SaveFile::Load(saved));
        std::vector<std::string> tickets;
        for (const String& level : saved.m_completedLevels)
            tickets.emplace_back(level.CStr());
        EXPECT_EQ(tickets, c.tickets);
        EXPECT_EQ(TakeHeard("LevelCompleted").size(), c.completions);
        EXPECT_EQ(Flow().IsLevelCompleted(StringRange(c.level)), c.completedBefore || c.completions > 0);
        EXPECT_FALSE(Flow().IsLevelCompleted(StringRange("Level1"))) << "nor the scene the goal stands in";
        EXPECT_EQ(saved.GetCurrentLevelData().m_levelName, StringRange("Hub0"));
        Flow().StartLevel(String::FromLiteral("Level1"), false);
        Step();
    }
}

// A hub whose data marks no way back is reported; the game goes on at the hub's own start.
TEST_F(ObjectTriggerTest, TheFinalGoalWithoutTheHubsMarksGoesOnAtTheHubsStart)
{
    WriteLevel("Hub0", "{ protoBase = Thing, name = floor, },");
    Start();
    Trigger("FinalGoal()", Spawn("FinalThing", "Final"));
    Steps(52);
    EXPECT_EQ(m_errors.Count("marks no EndingReturn"), 1u) << Reports();
    GameplaySpace::SaveData saved;
    ASSERT_TRUE(SaveFile::Load(saved));
    EXPECT_EQ(saved.GetCurrentLevelData().m_levelName, StringRange("Hub0"));
    EXPECT_TRUE(saved.GetCurrentLevelData().m_portalName.Empty());
}

TEST_F(ObjectTriggerTest, TheNegativeHubPlaysTheDesktopAtTheFirstGlanceAndRipplesTheSideWalls)
{
    Start();
    GameObject* player = Spawn("Viewer", "Player");
    GameObject* desktop = Spawn("DoorTimeline", "FakeDesktopTimeline");
    desktop->Get<Transform>()->SetPosition(Vector(10, 0, 0, 1));
    m_heard.Record(desktop, "PlayTimeline");
    GameObject* above = Spawn("Thing", "SideWall");
    GameObject* below = Spawn("Thing", "SideWall");
    above->Get<Transform>()->SetPosition(Vector(5, 3, 0, 1));
    below->Get<Transform>()->SetPosition(Vector(5, -3, 0, 1));
    Trigger("SetUpHubNeg()", Spawn("Thing", "Hub"));
    Step();
    EXPECT_TRUE(TakeHeard("PlayTimeline").empty()) << "looking down -Z, away from the wall";
    // The ripple at x = 5 with the camera at 0: h = sin(-5 * 0.04 * pi) * 0.25, below 0.
    float h = std::sin(-5.0f * 0.04f * 3.14159f) * 0.25f;
    EXPECT_NEAR(above->Get<Transform>()->GetPosition().y, 3.0f - h, 1e-5f);
    EXPECT_NEAR(below->Get<Transform>()->GetPosition().y, -3.0f + h, 1e-5f);

    // Looking along +X plays it once.
    player->Get<Camera>()->LookAt(Vector(10, 0.5f, 0, 1), Vector(0, 0, 1, 0));
    Steps(3);
    EXPECT_EQ(TakeHeard("PlayTimeline"), std::vector<std::string>{"PlayTimeline"});
    Steps(3);
    EXPECT_TRUE(TakeHeard("PlayTimeline").empty()) << "once only";
    // Its trigger times are the unlock and the door's end, whatever the data held.
    const Array<TimelineTriggers>& triggers = desktop->Get<Timeline>()->m_triggers;
    ASSERT_EQ(triggers.Size(), 2u);
    EXPECT_EQ(triggers[0].m_time, 0.0f);
    ASSERT_EQ(triggers[0].m_triggers.Size(), 1u);
    EXPECT_EQ(triggers[0].m_triggers[0], StringRange("AudioEvent(Play_Unlock_Mechanism)"));
    EXPECT_EQ(triggers[1].m_time, 0.9f);
    ASSERT_EQ(triggers[1].m_triggers.Size(), 1u);
    EXPECT_EQ(triggers[1].m_triggers[0], StringRange("AudioEvent(OpenDoorEnd)"));
}

// The ending's desktop plays after 2.5 seconds of looking in all, and from then on it is asked to
// play every frame, so that nothing stops it for good.
TEST_F(ObjectTriggerTest, TheEndingsDesktopPlaysAfterTwoAndAHalfSecondsOfLookingAndKeepsPlaying)
{
    Start();
    GameObject* player = Spawn("Viewer", "Player");
    GameObject* desktop = Spawn("DoorTimeline", "FakeDesktopTimeline");
    desktop->Get<Transform>()->SetPosition(Vector(10, 0, 0, 1));
    m_heard.Record(desktop, "PlayTimeline");
    Trigger("SetUpEnding1()", Spawn("Thing", "Ending"));
    player->Get<Camera>()->LookAt(Vector(10, 0.5f, 0, 1), Vector(0, 0, 1, 0));
    Steps(15);
    // A look away does not count.
    player->Get<Camera>()->LookAt(Vector(-10, 0, 0, 1), Vector(0, 0, 1, 0));
    Steps(10);
    player->Get<Camera>()->LookAt(Vector(10, 0.5f, 0, 1), Vector(0, 0, 1, 0));
    Steps(9);
    EXPECT_TRUE(TakeHeard("PlayTimeline").empty());
    // 2.4 seconds so far: the next tenths of a second reach 2.5, and the pass after that plays.
    Steps(3);
    EXPECT_FALSE(TakeHeard("PlayTimeline").empty());
    EXPECT_TRUE(desktop->Get<Timeline>()->IsPlaying());
    SendToObject(desktop, "StopTimeline");
    Step();
    EXPECT_TRUE(desktop->Get<Timeline>()->IsPlaying()) << "stopped, it plays again";
    Steps(3);
    EXPECT_EQ(TakeHeard("PlayTimeline").size(), 4u);
}

TEST_F(ObjectTriggerTest, TheMenuLevelSelectsOnTheFirstKeyAndMovesOnLater)
{
    Start();
    GameObject* menu = Spawn("Thing", "MenuBrowser");
    m_heard.Record(menu, "Select");
    m_heard.Record(MainSpace(), "NextLevel");
    Trigger("SetUpOrthographicMenu()", Spawn("Thing", "Menu"));
    WindowEventInfo info;
    WindowEvent move = WindowEvent::mouseMove;
    WindowEvent key = WindowEvent::keyPressed;
    GetMessager(MainSpace())->Send(StringRange("AnyInput"), move, info);
    EXPECT_TRUE(TakeHeard("Select").empty());
    GetMessager(MainSpace())->Send(StringRange("AnyInput"), key, info);
    GetMessager(MainSpace())->Send(StringRange("AnyInput"), key, info);
    EXPECT_EQ(TakeHeard("Select"), std::vector<std::string>{"Select"});
    EXPECT_EQ(TakeHeard("AudioEvent Play_selection").size(), 1u);
    Steps(24);
    EXPECT_TRUE(TakeHeard("NextLevel").empty());
    Steps(2);
    EXPECT_EQ(TakeHeard("NextLevel"), std::vector<std::string>{"NextLevel"});
}

TEST_F(ObjectTriggerTest, AfterTheFakePauseMenuQuittingLeadsIntoTheEnding)
{
    Start();
    Trigger("SetUpFakePauseMenu()", Spawn("Thing", "FakePause"));
    EXPECT_TRUE(Window::IsCloseSuppressed());
    SendToEngineObject("QuitGame");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Ending1"));
    EXPECT_EQ(MainSpace()->Get<GraphicsSpace>()->m_dimLevel, 1.0f);
    Window::SetCloseSuppressed(false);
}

TEST_F(ObjectTriggerTest, TheEndingMapsEachCreditTitlesRectangleOntoItsObjects)
{
    WritePrototype("Title", "    Transform = { },\n    RenderComponent = { },");
    Start();
    GameObject* titles = Spawn("Thing", "CreditsTitles");
    m_heard.Record(titles, "InitCabinets");
    GameObject* title = Spawn("Title", "Cabinet1");
    Trigger("SetUpEnding1()", Spawn("Thing", "Ending"));
    EXPECT_EQ(TakeHeard("InitCabinets"), std::vector<std::string>{"InitCabinets"});
    SendToObject(titles, "Loaded");
    EXPECT_EQ(TakeHeard("InitCabinets"), std::vector<std::string>{"InitCabinets"});

    String name = String::FromLiteral("Cabinet1");
    Array<float> rect;
    for (float value : {0.1f, 0.2f, 0.3f, 0.4f})
        rect.PushBack(value);
    GetMessager(titles)->Send(StringRange("LevelTitleRect"), name, rect);
    EXPECT_EQ(title->Get<RenderComponent>()->GetTexOffset(), Vector(0.1f, 0.3f, 0.2f, 0.4f));
    // A page sends its numbers as variants.
    Array<Variant> fromPage;
    for (double value : {0.5, 0.6, 0.7, 0.8})
        fromPage.PushBack(Variant::Of(value));
    m_errors.Clear();
    GetMessager(titles)->Send(StringRange("LevelTitleRect"), name, fromPage);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    EXPECT_EQ(title->Get<RenderComponent>()->GetTexOffset(), Vector(0.5f, 0.7f, 0.6f, 0.8f));
    GetMessager(titles)->Send(StringRange("LevelTitleRect"), name, rect);

    rect.PopBack();
    rect[0] = 0.9f;
    m_errors.Clear();
    GetMessager(titles)->Send(StringRange("LevelTitleRect"), name, rect);
    EXPECT_TRUE(m_errors.Contains("LevelTitleRect needs four finite numbers")) << Reports();
    EXPECT_EQ(title->Get<RenderComponent>()->GetTexOffset(), Vector(0.1f, 0.3f, 0.2f, 0.4f));
}
