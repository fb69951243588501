// What the game flow tells the HUD page: the ticket count, which leaves out a ticket just won
// until the player comes back out, and the debug read-out every 33rd frame, never for a game of
// one level and never with an infinite rate.
#include "GameplayTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class GameplayHudTest : public GameplayTest {
protected:
    GameplayHudTest()
    {
        Write("HgVersion.txt", "1.2\n");
        TestSupport::WriteWholeFile(
            m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n  .txt = TextResource,\n}\n");
        WritePrototype("HUDBrowser", "");
        StartSettingsAfresh();
        Write("Ticket.trr", "resource = {\n  Level = {\n    properties = { layer = 1, },\n  },\n}\n");
        StartGameplay();
        GameObject* hud = Create("HUDBrowser", nullptr, "HUDBrowser");
        for (const char* message : {"UpdateTicketCount", "ShowTicket", "SetBrowserLevelData", "DisplayMessage"})
            m_recorder.Record(hud, message);
    }

    MessageRecorder m_recorder;
};

}

TEST_F(GameplayHudTest, ATicketJustWonIsLeftOutUntilThePlayerComesBack)
{
    GameplaySpace& flow = Flow();
    flow.m_saveData.m_completedLevels.PushBack(String::FromLiteral("Earlier"));
    flow.m_saveData.PushLevelData(String::FromLiteral("Ticket"), String::FromLiteral("Portal"));
    flow.m_currentLevel = String::FromLiteral("Ticket");
    flow.MarkLevelCompleted();
    SendTicketCount(false);
    SendTicketCount(true);
    SetTicketVisible(true);
    ShowHUDMessage(String::FromLiteral("<b>Hi</b>"), 3.5f);
    EXPECT_EQ(m_recorder.Take(),
        (std::vector<std::string>{"UpdateTicketCount 1 false", "UpdateTicketCount 2 true", "ShowTicket true",
            "DisplayMessage <b>Hi</b> 3.5"}));
}

TEST_F(GameplayHudTest, TheReadOutGoesOutEvery33rdFrameUnlessTheGameHasOneLevel)
{
    GameplaySpace& flow = Flow();
    flow.m_currentLevel = String::FromLiteral("Ticket");
    flow.m_levelList.PushBack(String::FromLiteral("Ticket"));
    flow.m_levelList.PushBack(String::FromLiteral("Other"));
    std::vector<int> sent;
    // Each frame's update of the game flow feeds the HUD.
    for (int frame = 1; frame <= 100; ++frame) {
        Frame(0.1);
        if (!m_recorder.Take().empty())
            sent.push_back(frame);
    }
    EXPECT_EQ(sent, (std::vector<int>{33, 66, 99}));

    // Paused: no time counted, and a rate of 0.
    Find("MainSpace")->Get<TimeSpace>()->m_paused = true;
    flow.m_hudTimeSum = 0.0f;
    flow.m_hudFrameCount = 0;
    for (int frame = 0; frame < 33; ++frame)
        Frame(0.1);
    std::vector<std::string> paused = m_recorder.Take();
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_NE(paused[0].find("1.2"), std::string::npos) << paused[0];
    EXPECT_EQ(paused[0].substr(paused[0].size() - 2), " 0") << paused[0];

    flow.m_levelList.PopBack();
    for (int frame = 0; frame < 99; ++frame)
        Frame(0.1);
    EXPECT_TRUE(m_recorder.Take().empty());
}
