// Play analytics against a real HTTP server on 127.0.0.1: the session report when "MainSpace"
// starts, a level report per completion or quit with the counted real time, every value escaped,
// and nothing sent or held up when the server is away.
#include "../Engine/EngineTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "FileIO/LibCurl.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/AnalyticsSpace.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Quit.h"
#include "Gameplay/Settings.h"
#include "Platform/UserName.h"
#include "RecordingServer.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace Orlavane;

namespace {

class AnalyticsSpaceTest : public EngineRuntimeTest {
protected:
    AnalyticsSpaceTest() : m_server(m_dir.Path())
    {
        TestSupport::WriteWholeFile(
            m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n  .txt = TextResource,\n}\n");
        Write("HgVersion.txt", "1.2\n");
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n    AnalyticsSpace = { },");
        WriteSystems("Gameplay");
        WriteSystem("Gameplay", "");
        StartSettingsAfresh();
    }
    ~AnalyticsSpaceTest() override { StartSettingsAfresh(); }

    // Starts the engine with reports going to host.
    void StartSending(const std::string& host)
    {
        m_host = std::make_unique<FileTestSupport::ScopedEnvironment>("LF_ANALYTICS_HOST", host.c_str());
        Start();
    }
    std::string ServerHost() const { return m_server.Url("").substr(7); }
    void Send(const char* message) { GetMessager(Find("MainSpace"))->Send(StringRange(message)); }
    AnalyticsSpace& Analytics() { return *Find("MainSpace")->Get<AnalyticsSpace>(); }
    // Frames of real time step each, in whichever mode the space is in.
    void Frames(int count, float step)
    {
        Find("MainSpace")->Get<TimeSpace>()->m_realStep = step;
        for (int i = 0; i < count; ++i)
            Analytics().AddFrameTime();
    }
    std::string Query(const std::string& request)
    {
        const std::string prefix = "GET /analytics/analytics_input.php?";
        return request.rfind(prefix, 0) == 0 ? request.substr(prefix.size()) : "not an analytics request: " + request;
    }

    TestSupport::RecordingServer m_server;
    std::unique_ptr<FileTestSupport::ScopedEnvironment> m_host;
};

}

TEST_F(AnalyticsSpaceTest, TheSessionStartCarriesItsPiecesInOrder)
{
    ASSERT_TRUE(m_server.Running());
    StartSending(ServerHost());
    std::string query = Query(m_server.NextRequest());
    std::string user(UrlEncode(GetWindowsUserName()).CStr());
    std::regex expected("key=ferndaleopus&eventName=SessionStart&sessionID=[0-9a-f-]{36}&build=1%2E2&winUser=(.*)");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(query, parts, expected)) << query;
    EXPECT_EQ(parts[1].str(), user);
}

TEST_F(AnalyticsSpaceTest, LevelEndsReportTheRecordOfTheLevelEscaped)
{
    StartSending(ServerHost());
    std::string session = Query(m_server.NextRequest());
    std::string id = session.substr(session.find("sessionID=") + 10, 36);

    Find("MainSpace")->Get<GameplaySpace>()->m_currentLevel = String::FromLiteral("a b&c");
    Send("LevelLoaded");
    Send("KillPlayer2D");
    Send("KillPlayer2D");
    Send("PlayerJump");
    Send("To2D");
    Send("To3D");
    Send("RespawnTo3D");
    // 12.875 s in frames of 1/8 s; a paused stretch counts alike.
    Frames(103, 0.125f);
    Send("LevelCompleted");
    Send("QuitLevel");
    std::string first = Query(m_server.NextRequest());
    std::string second = Query(m_server.NextRequest());
    std::string common = "key=ferndaleopus&eventName=LevelEnd&sessionID=" + id
        + "&levelID=a%20b%26c&deaths=2&levelDuration=12&averageFPS=8&completedLevel=";
    // The two requests run on threads of their own and may arrive in either order.
    std::set<std::string> got{first, second};
    EXPECT_EQ(got, (std::set<std::string>{common + "1", common + "0"}));
    const Orlavane::Analytics& record = Analytics().Record();
    EXPECT_EQ(record.m_jumps, 1u);
    EXPECT_EQ(record.m_switchesTo2D, 1u);
    EXPECT_EQ(record.m_switchesTo3D, 2u);
    EXPECT_FLOAT_EQ(record.m_playtime3D, record.m_playtimeTotal);

    // A new level starts a new record.
    Send("LevelLoaded");
    EXPECT_EQ(Analytics().Record().m_deaths, 0u);
    EXPECT_EQ(Analytics().Record().m_frameCount, 0u);
}

TEST_F(AnalyticsSpaceTest, TheDurationIsTruncatedAndWithNoTimeCountedTheFrameRateIsZero)
{
    Orlavane::Analytics record;
    record.NewSession();
    record.BeginLevel(String::FromLiteral("Level1"));
    std::string query(LevelEndQuery(record).CStr());
    EXPECT_NE(query.find("&levelDuration=0&averageFPS=0&"), std::string::npos) << query;
    for (int i = 0; i < 129; ++i)
        record.AddFrameTime(0.1f, false);
    query = LevelEndQuery(record).CStr();
    EXPECT_NE(query.find("&levelDuration=12&"), std::string::npos) << query;
    // A long value makes a long address, whole.
    record.BeginLevel(String::FromCString(std::string(2000, 'x').c_str()));
    EXPECT_NE(std::string(LevelEndQuery(record).CStr()).find(std::string(2000, 'x') + "&deaths=0"), std::string::npos);
}

TEST_F(AnalyticsSpaceTest, TimeIsSplitBetweenTheModes)
{
    StartSending("");
    Frames(10, 0.05f);
    GameplaySpace* flow = Find("MainSpace")->Get<GameplaySpace>();
    // Any object stands for the 2D space here.
    flow->m_space2D = Find("MainSpace");
    Frames(4, 0.1f);
    flow->m_space2D = nullptr;
    const Orlavane::Analytics& record = Analytics().Record();
    EXPECT_NEAR(record.m_playtime3D, 0.5f, 1e-5f);
    EXPECT_NEAR(record.m_playtime2D, 0.4f, 1e-5f);
    EXPECT_NEAR(record.m_playtimeTotal, 0.9f, 1e-5f);
    EXPECT_EQ(record.m_frameCount, 14u);
    // The game flow's update counts each frame.
    flow->Update();
    EXPECT_EQ(record.m_frameCount, 15u);
}

TEST_F(AnalyticsSpaceTest, WithoutAHostNothingIsSentAndNothingReported)
{
    StartSending("");
    Send("QuitLevel");
    EXPECT_EQ(Reports(), "");
    EXPECT_TRUE(WaitForRequests(2000));
}

TEST_F(AnalyticsSpaceTest, AServerThatRefusesHoldsNothingUp)
{
    std::string refused = TestSupport::RefusedUrl("").substr(7);
    StartSending(refused);
    for (int i = 0; i < 20; ++i)
        Send("QuitLevel");
    // Every report has given up by the time the program would have ended.
    EXPECT_TRUE(WaitForRequests(QuitRequestWaitMs));
    EXPECT_EQ(Reports(), "");
}

// The record and its samples are reflected types: written member by member in their order and
// read back; a new level record holds no sample.
TEST_F(AnalyticsSpaceTest, TheRecordAndItsSamplesAreWrittenAndReadByNameInTheirOrder)
{
    Orlavane::Analytics record;
    record.NewSession();
    record.BeginLevel(String::FromLiteral("Level1"));
    record.m_deaths = 3;
    Screenshot shot;
    shot.m_count = 2;
    shot.m_suffix = String::FromLiteral("a");
    shot.m_player2D = Vector(1, 2, 0, 0);
    record.m_screens.PushBack(shot);
    JSONOutput output;
    GetMetaData<Orlavane::Analytics>()->Serialize(output, &record, StringRange("record"));
    const std::string text(output.Text().View());
    const char* const names[] = {"sessionGUID", "sessionStartTime", "sessionLevelGUID", "buildConfig", "build", "name",
        "firstSight", "newPlayer", "level", "averageFPS", "startTime", "playtimeTotal", "playtime2D", "playtime3D",
        "switchesTo2D", "switchesTo3D", "deaths", "jumps", "completed", "screens", "count", "time", "suffix", "name",
        "player2D", "playerProjected", "player3D", "deaths"};
    std::size_t at = 0;
    for (const char* name : names) {
        const std::size_t found = text.find(std::string(name) + " = ", at);
        ASSERT_NE(found, std::string::npos) << name << " after " << at << " in\n" << text;
        at = found + 1;
    }
    EXPECT_STREQ(GetMetaData<Array<Screenshot>>()->TypeName(), "Array< Screenshot >");

    Orlavane::Analytics back;
    JSONInput input{output.Text()};
    ASSERT_TRUE(GetMetaData<Orlavane::Analytics>()->Serialize(input, &back, StringRange("record")));
    EXPECT_EQ(back.m_sessionGUID, record.m_sessionGUID.Range());
    EXPECT_EQ(back.m_level, StringRange("Level1"));
    EXPECT_EQ(back.m_deaths, 3u);
    ASSERT_EQ(back.m_screens.Size(), 1u);
    EXPECT_EQ(back.m_screens[0].m_count, 2u);
    EXPECT_EQ(back.m_screens[0].m_suffix, StringRange("a"));
    EXPECT_EQ(back.m_screens[0].m_player2D, Vector(1, 2, 0, 0));
    EXPECT_EQ(Reports(), "");

    back.BeginLevel(String::FromLiteral("Level2"));
    EXPECT_TRUE(back.m_screens.Empty());
}
