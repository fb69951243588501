// The HUD message and hint triggers, and the tutorial hints, run as level data runs them.
#include "GameFlowTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

namespace {

const std::string Wasd = "<img valign='center' width='55pt' height='35pt' src='img/WASD.png' /> to Move";

class MessageTriggerTest : public GameFlowTest {
protected:
    MessageTriggerTest()
    {
        WritePrototype("Sign", "    Transform = { position = ( 10, 0, 0, 1 ), },\n    ActionList = { },");
        WritePrototype("Walker", "    Transform = { },\n    ActionList = { },");
    }
    void Start()
    {
        StartFlow();
        m_sign = Spawn("Sign", "Sign");
        m_heard.Record(MainSpace(), "DisplayHUDMessage");
        m_heard.Record(MainSpace(), "HideHUDMessage");
    }
    // Runs text as "TriggerFunction" on the engine with the object.
    void Trigger(const std::string& text, GameObject* object)
    {
        String trigger = String::FromCString(text.c_str());
        GetMessager(m_engine.get())->Send(StringRange("TriggerFunction"), trigger, *object);
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> lines = TakeHeard("DisplayHUDMessage");
        for (const std::string& line : TakeHeard("HideHUDMessage"))
            lines.push_back(line);
        return lines;
    }
    GameObject* m_sign = nullptr;
};

}

TEST_F(MessageTriggerTest, MessagesGoToTheTriggeringObjectsSpaceWithTheirTimes)
{
    Start();
    struct Case {
        const char* text;
        std::string heard;
    };
    const Case cases[] = {
        {"DisplayMessage(Hello)", "DisplayHUDMessage Hello 5"},
        {"DisplayMessageTimed(Hi there, 2.5)", "DisplayHUDMessage Hi there 2.5"},
        {"DisplayMessageForever2(Movement)", "DisplayHUDMessage " + Wasd + " 1e+07"},
        {"DisplayMessageTimed2(Nothing, 2)", "DisplayHUDMessage  2"},
        {"DisplayMessageForever(Stay)", "DisplayHUDMessage Stay 1e+07"},
        {"HideMessage()", "HideHUDMessage"},
    };
    for (const Case& c : cases) {
        Trigger(c.text, m_sign);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.heard}) << c.text;
    }
}

TEST_F(MessageTriggerTest, ADelayedMessageWaitsForItsSpacesTimeAndHoldsWhilePaused)
{
    Start();
    {
        // The text is gone before the time is up.
        std::string text = "DisplayMessageForever2Delayed(Movement, 1)";
        Trigger(text, m_sign);
    }
    Trigger("DisplayMessageDelayed(3, Hi)", m_sign);
    Steps(9);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    Step();
    EXPECT_EQ(Messages(), std::vector<std::string>{"DisplayHUDMessage " + Wasd + " 1e+07"});
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Steps(40);
    EXPECT_TRUE(Messages().empty());
    MainSpace()->Get<TimeSpace>()->m_paused = false;
    Steps(19);
    EXPECT_TRUE(Messages().empty());
    Steps(2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"DisplayHUDMessage Hi 5"});

    // A delay that is no number, or never ends, is refused.
    Steps(2);
    m_errors.Clear();
    Trigger("DisplayMessageDelayed(nan, Never)", m_sign);
    EXPECT_TRUE(m_errors.Contains("not a finite number")) << Reports();
    EXPECT_TRUE(m_sign->Get<ActionList>()->GetActions().Empty());

    // An object without a list to hold the wait: reported, and the wait is dropped, not kept.
    Trigger("DisplayMessageDelayed(1, Lost)", Spawn("Crate", "Bare"));
    EXPECT_TRUE(m_errors.Contains("Bare has no ActionList")) << Reports();
    Steps(20);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MessageTriggerTest, HintWhileNearCountsTheTimeNearOverSeveralVisits)
{
    Start();
    Transform& player = *Spawn("Walker", "Player")->Get<Transform>();
    Trigger("HintWhileNear(4, 10, Look here)", m_sign);
    auto Near = [&](bool near, int steps) {
        player.SetPosition(near ? Vector(7, 0, 0, 1) : Vector(0, 0, 0, 1));
        Steps(steps);
    };
    Near(true, 60);
    Near(false, 50);
    EXPECT_TRUE(Messages().empty());
    Near(true, 40);
    EXPECT_EQ(Messages(), std::vector<std::string>{"DisplayHUDMessage Look here 5"});
    Near(true, 99);
    EXPECT_TRUE(Messages().empty());
    Near(true, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"DisplayHUDMessage Look here 5"});
}

TEST_F(MessageTriggerTest, TheTutorialHintShowsAfterHesitatingInRealTimeAndGoesAtTheFirstStep)
{
    Start();
    GameObject* player = Spawn("Walker", "Player");
    GameObject* trigger = Spawn("Sign", "TutorialTrigger");
    GameObjectHandle triggerHandle = trigger->GetHandle();
    GameplaySpace::TutorialState& state = Flow().m_tutorialState;
    state.m_returned = true;
    Trigger("StartTutorial3D()", trigger);
    Step();
    EXPECT_FALSE(triggerHandle.IsValid()) << "the trigger fires once";

    // Paused, real time still counts.
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Steps(23);
    EXPECT_TRUE(Messages().empty());
    Steps(3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"DisplayHUDMessage " + Wasd + " 1e+07"});
    EXPECT_TRUE(state.m_done);
    MainSpace()->Get<TimeSpace>()->m_paused = false;

    // The first step hides it and the next hint's wait starts afresh.
    state.m_moved = true;
    Step();
    EXPECT_EQ(Messages(), std::vector<std::string>{"HideHUDMessage"});
    EXPECT_FALSE(state.m_done);
    EXPECT_LT(state.m_timer, 0.2f);
    // Looking around within the time: that hint never shows.
    Steps(20);
    state.m_looked = true;
    state.m_projected = true;
    Steps(30);
    EXPECT_TRUE(Messages().empty());
    (void)player;
}

TEST_F(MessageTriggerTest, ACompletedTutorialOrAMissingPlayerLeavesTheTriggerAlone)
{
    Start();
    GameObject* trigger = Spawn("Sign", "TutorialTrigger");
    Trigger("StartTutorial3D()", trigger);
    Trigger("StartTutorialScreen()", trigger);
    Step();
    EXPECT_NE(Find("TutorialTrigger"), nullptr);
    EXPECT_EQ(m_errors.Count("needs the object Player"), 2u) << Reports();

    Spawn("Walker", "Player");
    Flow().m_saveData.m_completedTutorial = true;
    Trigger("StartTutorial3D()", trigger);
    Steps(40);
    EXPECT_NE(Find("TutorialTrigger"), nullptr);
    EXPECT_TRUE(Find("Player")->Get<ActionList>()->GetActions().Empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MessageTriggerTest, TheScreenHintEndsWithTheTransitionAndRestartsTheSharedWait)
{
    Start();
    Spawn("Walker", "Player");
    Trigger("StartTutorialScreen()", Spawn("Sign", "ScreenTrigger"));
    // The hint is for the 2D mode, where the avatar is steered onto a screen; an object stands in
    // for its space.
    Steps(30);
    EXPECT_TRUE(Messages().empty()) << "in 3D";
    Flow().m_space2D = Spawn("Walker", "Space2DStandIn");
    Steps(26);
    EXPECT_EQ(Messages().size(), 1u);
    Flow().m_inTransition = true;
    Step();
    EXPECT_EQ(Messages(), std::vector<std::string>{"HideHUDMessage"});
    EXPECT_FALSE(Flow().m_tutorialState.m_done);
    EXPECT_EQ(Flow().m_tutorialState.m_timer, 0.0f);
    Flow().m_space2D = nullptr;
}

// The hub begins in 3D, both hints started as it loads: its first hint, "Left Click", teaches
// projecting after 2.5 s of hesitation, and once the avatar is in 2D, where a click would take it
// out again, the hint goes and the screen's hint has the wait.
TEST_F(MessageTriggerTest, TheChainsHintGoesIn2DAndTheScreensHintTakesTheWait)
{
    Start();
    Spawn("Walker", "Player");
    Trigger("StartTutorial3D()", Spawn("Sign", "TutorialTrigger"));
    Trigger("StartTutorialScreen()", Spawn("Sign", "ScreenTrigger"));
    Steps(20);
    EXPECT_TRUE(Messages().empty()) << "the wait is counted once";
    Steps(6);
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Left Click"), std::string::npos) << shown[0];

    // The switch's own object stands in for the 2D space.
    Flow().m_space2D = Spawn("Walker", "Space2DStandIn");
    Step();
    EXPECT_EQ(Messages(), std::vector<std::string>{"HideHUDMessage"});
    EXPECT_FALSE(Flow().m_tutorialState.m_done);
    // The chain's wait no longer counts: the screen's hint comes after 2.5 s of its own.
    Steps(20);
    EXPECT_TRUE(Messages().empty());
    Steps(6);
    const std::vector<std::string> screen = Messages();
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_NE(screen[0].find("onto the next <b>Screen</b>"), std::string::npos) << screen[0];
    Flow().m_space2D = nullptr;
}
