// What the sound engine reports of itself reaches the engine's error output: a music switch that
// nests itself, posted by the game, is shown once; what is reported as the audio system stops is
// shown by the shutdown, after which the hook is gone.
#include "AudioTestSupport.h"

#include "BankItems.h"
#include "BankWriter.h"
#include "MusicItems.h"

#include "Music/SeMusicTypes.h"

#include <thread>

using namespace Orlavane;
using namespace SE::Tools;

TEST_F(AudioTest, ASoundEngineReportFromItsAudioThreadIsShownOnceThroughTheEngineAndTheHookGoesAtShutdown)
{
    constexpr SE::SeUniqueID Loop = 0x560;
    constexpr SE::SeSwitchGroupID Group = 0x77;
    constexpr SE::SeSwitchStateID Value = 0x81;
    GameToneBanks::Write(AudioDir(), {{.event = "Play_goal", .frequency = 1000.0, .inInitBank = true}});
    // A music switch whose one child is itself.
    BankMusicRule immediate;
    immediate.syncType = SE::SeMusicSync_Immediate;
    BankMusicSwitch group;
    group.groupId = Group;
    group.defaultSwitch = Value;
    group.map = {{Value, Loop}};
    BankDescription test;
    test.bankId = SE::SoundEngine::GetIDFromString("TestBank");
    test.items = {
        BankMusicItems::MusicSwitch(Loop, BankMusicNode::At120(GameToneBanks::MasterBus, {}), {immediate}, group),
        BankItems::PlayAction(0x417, Loop),
        BankWriter::EventItem(SE::SoundEngine::GetIDFromString("Play_deep"), {0x417})};
    ASSERT_TRUE(BankWriter::WriteFile(test, AudioDir() / "TestBank.bnk"));

    StartAudio();
    ASSERT_EQ(Reports(), "");
    ASSERT_EQ(SE::SoundEngine::SetSwitch(Group, Value, Audio::GlobalObject), SE::SE_Success);
    SendGlobal("AudioEvent", String::FromLiteral("Play_deep"));
    ASSERT_TRUE(Frames(6));
    const std::string reports = Reports();
    EXPECT_NE(reports.find("music switch 1376 nested deeper than"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("nested deeper"), reports.rfind("nested deeper")) << "shown once: " << reports;

    // A report made on another thread just before the shutdown is shown by it.
    SE::SoundEngine::StopAll();
    ASSERT_TRUE(Frames(2));
    ASSERT_NE(g_pAssertHook, nullptr);
    std::thread([] { g_pAssertHook("contexts still playing", "CSeLate.cpp", 7); }).join();
    Systems().ShutdownAll();
    EXPECT_NE(Reports().find("CSeLate(7): Sound engine: contexts still playing"), std::string::npos) << Reports();
    EXPECT_EQ(g_pAssertHook, nullptr);
    m_engine.reset();
}
