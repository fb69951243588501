// Starting and beginning levels: the fade around a start, the objects replaced, the sound
// messages of a level begin, the level sequence and the levels that cannot be played.
#include "GameFlowTestSupport.h"

#include "../../Shared/ErrorBoxWatch.h"
#include "Resource/ResourceManager.h"

#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/FadeTransition.h"
#include "Gameplay/Settings.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class LevelStartTest : public GameFlowTest {};

}

TEST_F(LevelStartTest, AStartWithTheClockRunningFadesOutBeginsInTheDarkAndFadesBackIn)
{
    StartFlow();
    SendToEngineObject("StartLevel", String::FromLiteral("Level1"), true);
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    m_heard.Take();

    // Fifteen steps of 0.1 s darken the UI space step by step while the volume falls.
    std::vector<float> dims;
    for (int i = 0; i < 15; ++i) {
        Step();
        dims.push_back(UIDim());
        EXPECT_TRUE(Flow().m_currentLevel.Empty());
    }
    EXPECT_NEAR(dims[4], 1.0f / 3.0f, 1e-5f);
    EXPECT_EQ(dims.back(), 1.0f);
    std::vector<std::string> volumes = TakeHeard("AudioParam MasterVolume");
    ASSERT_EQ(volumes.size(), 15u);
    EXPECT_EQ(volumes[4], "AudioParam MasterVolume 66.6667");
    EXPECT_EQ(volumes.back(), "AudioParam MasterVolume 0");

    // Once the darkest step has been drawn, the fade-out's end starts the level, still dark; it
    // begins in the next update, in which the fade back in takes its first step.
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    Step();
    EXPECT_EQ(UIDim(), 1.0f);
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));
    EXPECT_TRUE(Flow().m_rateAfterCredits);
    EXPECT_NE(Flow().m_currentLevel, StringRange("Level1"));
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    EXPECT_NEAR(UIDim(), 14.0f / 15.0f, 1e-5f);

    // Fully bright 3 s after the darkest step's end, without a volume of its own.
    Steps(13);
    EXPECT_GT(UIDim(), 0.0f);
    Step();
    EXPECT_EQ(UIDim(), 0.0f);
    Steps(3);
    EXPECT_EQ(UIDim(), 0.0f);
    EXPECT_TRUE(MainSpace()->Get<ActionList>()->GetActions().Empty());
    EXPECT_TRUE(TakeHeard("AudioParam MasterVolume").size() == 1u) << "only the level begin's";
}

TEST_F(LevelStartTest, AtSixtyFramesASecondEachHalfOfTheFadeTakesItsNinetyFrames)
{
    StartFlow();
    SendToEngineObject("StartLevel", String::FromLiteral("Level1"), false);
    const double frame = 1.0 / 60.0;
    Steps(89, frame);
    EXPECT_LT(UIDim(), 1.0f);
    Step(frame);
    EXPECT_EQ(UIDim(), 1.0f);
    // The darkest frame is drawn; the next one ends the fade-out and starts the level.
    Step(frame);
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));
    Step(frame);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    Steps(88, frame);
    EXPECT_GT(UIDim(), 0.0f);
    Step(frame);
    EXPECT_EQ(UIDim(), 0.0f);
}

TEST_F(LevelStartTest, AStartWhilePausedBeginsNextUpdateWithoutAFadeAndTwoStartsBeginTheSecond)
{
    StartFlow();
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    SendToEngineObject("StartLevel", String::FromLiteral("Level1"), false);
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));
    EXPECT_FALSE(MainSpace()->Get<TimeSpace>()->m_paused);
    SendToMain("StartLevelNoFade", String::FromLiteral("Level2"));
    EXPECT_TRUE(Find("crate1") == nullptr);
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level2"));
    EXPECT_NE(Find("crate2"), nullptr);
    EXPECT_EQ(Find("crate1"), nullptr);
    EXPECT_EQ(UIDim(), 0.0f);
    EXPECT_TRUE(TakeHeard("LockMouse").size() >= 1u);
}

TEST_F(LevelStartTest, BeginningALevelKeepsOnlyTheHudAndSendsItsMessagesInOrder)
{
    Write("DefaultSettings.trr", "resource = {\n  Settings = { volume = 40, },\n}\n");
    StartSettingsAfresh();
    StartFlow();
    GameObject* stray = Spawn("Crate", "stray");
    GameObjectHandle strayHandle = stray->GetHandle();
    Flow().m_levelStartActions.PushBack(
        VariantFunction::BindLambda([this]() { m_heard.lines.push_back("start action"); }));
    m_heard.Take();
    Flow().StartLevel(String::FromLiteral("Level1"), false);
    Step();
    EXPECT_FALSE(strayHandle.IsValid());
    EXPECT_NE(Find("HUDBrowser"), nullptr);
    EXPECT_NE(Find("GameViewport"), nullptr);
    EXPECT_NE(Find("crate1"), nullptr);
    EXPECT_TRUE(Flow().m_levelStartActions.Empty());
    std::vector<std::string> expected = {"LockMouse", "start action", "AudioEvent BeginLevel",
        "AudioEvent PlayLevel1Music", "AudioParam MasterVolume 100", "AudioParam VolumeSetting 40",
        "AudioParam Mode2D 0", "SetObjectColor <Vector>", "LevelLoaded"};
    std::vector<std::string> heard;
    for (const std::string& line : m_heard.Take())
        if (line.rfind("SetIndicator", 0) != 0)
            heard.push_back(line);
    EXPECT_EQ(heard, expected);

    // A restart begins the level again without its music; the next levels play their layer's.
    Flow().StartLevel(String::FromLiteral("Level1"), false);
    Step();
    EXPECT_TRUE(TakeHeard("AudioEvent Play").empty());
    SendToMain("NextLevel");
    Step();
    EXPECT_EQ(TakeHeard("AudioEvent Play"), std::vector<std::string>{"AudioEvent PlayArcadeMusic"});
    SendToMain("NextLevel");
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level3"));
    EXPECT_TRUE(TakeHeard("AudioEvent Play").empty());
    EXPECT_EQ(Flow().m_musicLevel, StringRange("Level3"));
}

TEST_F(LevelStartTest, EndOfFrameActionsRunOnceAtTheEndOfTheUpdateAndOnesTheyAddAreDropped)
{
    StartFlow();
    std::vector<std::string> calls;
    VariantFunction late = VariantFunction::BindLambda([&calls]() { calls.push_back("late"); });
    VariantFunction first = VariantFunction::BindLambda([&]() {
        calls.push_back("first " + std::string(Flow().m_currentLevel.CStr()));
        SendToMain("AddEndOfFrameAction", late);
    });
    SendToMain("AddEndOfFrameAction", first);
    Flow().StartLevel(String::FromLiteral("Level1"), false);
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"first Level1"}) << "after the level began, once";
    EXPECT_TRUE(Flow().m_endOfFrameActions.Empty());
    Steps(2);
    EXPECT_EQ(calls.size(), 1u) << "the one added while they ran is dropped uncalled";
}

TEST_F(LevelStartTest, TheSequenceWrapsBackwardsAndEndsInTheMenuForwards)
{
    StartFlow();
    Flow().StartLevel(String::FromLiteral("Level1"), false);
    Step();
    SendToMain("PreviousLevel");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level3"));
    Step();
    SendToMain("PreviousLevel");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level2"));
    Step();
    Flow().StartLevel(String::FromLiteral("Level3"), false);
    Step();
    SendToMain("NextLevel");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel"));
    EXPECT_EQ(TakeHeard("UnlockMouse").size(), 1u) << "the main menu was shown";

    // With no list, going back does nothing.
    Flow().m_levelList.Clear();
    SendToMain("PreviousLevel");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel"));
}

TEST_F(LevelStartTest, Hub1SetsTheArcadeVolumesByOpenedDoors)
{
    WriteLevel("Hub1", "");
    StartFlow();
    struct Case {
        int doors;
        const char* first;
        const char* second;
    };
    for (Case c : {Case{0, "0", "0"}, Case{1, "100", "0"}, Case{2, "100", "50"}, Case{3, "100", "100"}}) {
        Flow().m_saveData.m_openedDoors.Clear();
        for (int i = 0; i < c.doors; ++i)
            Flow().m_saveData.m_openedDoors.PushBack(String::FromLiteral("door"));
        Flow().StartLevel(String::FromLiteral("Hub1"), false);
        Step();
        std::vector<std::string> expected = {
            std::string("AudioParam Arcade1Vol ") + c.first, std::string("AudioParam Arcade2Vol ") + c.second};
        EXPECT_EQ(TakeHeard("AudioParam Arcade"), expected) << c.doors;
    }
}

TEST_F(LevelStartTest, LevelsThatCannotBePlayedAreRefusedBeforeTheCurrentOneIsTornDown)
{
    StartFlow();
    Flow().StartLevel(String::FromLiteral("Level1"), false);
    Step();
    for (const char* name : {"NoSuchLevel", "../Level1", "Level1/..", ".hidden", "a..b", "bad name",
             "x123456789012345678901234567890123456789012345678901234567890abcd"}) {
        m_errors.Clear();
        Flow().StartLevel(String::FromCString(name), false);
        Step();
        EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel")) << name;
        EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1")) << name;
        EXPECT_NE(Find("crate1"), nullptr) << name;
        EXPECT_TRUE(m_errors.Contains("cannot be played")) << name << "\n" << Reports();
        EXPECT_EQ(TakeHeard("UnlockMouse").size(), 1u) << name;
    }
    // The menu's own level failing does not ask for itself again.
    Flow().StartLevel(String::FromLiteral("MainMenuLevel"), false);
    Step();
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    EXPECT_TRUE(TakeHeard("UnlockMouse").empty());
}

TEST_F(LevelStartTest, OnlyTheMainSpaceHearsTheEnginesStartAndItStopsWhenTheSpaceGoes)
{
    WritePrototype(
        "BackSpace", "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n    ActionList = { },");
    StartFlow();
    GameObject* back = Create("BackSpace", nullptr, "BackSpace");
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    back->Get<TimeSpace>()->m_paused = true;
    SendToEngineObject("StartLevel", String::FromLiteral("Level1"), false);
    EXPECT_TRUE(back->Get<GameplaySpace>()->m_pendingLevel.Empty());
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));

    // Missing arguments are reported by the binding and start nothing.
    Flow().m_pendingLevel = String();
    SendToEngineObject("StartLevel", String::FromLiteral("Level2"));
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    EXPECT_TRUE(m_errors.Contains("argument")) << Reports();

    Destroy(MainSpace());
    SendToEngineObject("StartLevel", String::FromLiteral("Level1"), false);
    EXPECT_TRUE(back->Get<GameplaySpace>()->m_pendingLevel.Empty());
}

// The backdrop's space begins a level of its own with every switch into 2D, no level the player
// hears begin: its bell and volumes once sounded over the switch's cue, three bells as the credits
// began.
TEST_F(LevelStartTest, OnlyThePlayersSpaceSoundsALevelsBegin)
{
    WritePrototype(
        "BackSpace", "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n    ActionList = { },");
    StartFlow();
    GameObject* back = Create("BackSpace", nullptr, "BackSpace");
    m_heard.Take();
    back->Get<GameplaySpace>()->BeginLevel(String::FromLiteral("Level2"));
    EXPECT_EQ(back->Get<GameplaySpace>()->m_currentLevel, StringRange("Level2"));
    EXPECT_TRUE(TakeHeard("Audio").empty());
    Flow().BeginLevel(String::FromLiteral("Level1"));
    EXPECT_EQ(TakeHeard("AudioEvent BeginLevel").size(), 1u);
}

TEST_F(LevelStartTest, WithoutAUISpaceTheFadeStillSendsTheVolumeAndCallsOnce)
{
    StartFlow();
    Destroy(Find("UISpace"));
    Create("Crate", MainSpace(), "NoRestartMusic");
    int calls = 0;
    FadeTransition(MainSpace(), VariantFunction::BindLambda([&calls]() { ++calls; }));
    Steps(40);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(TakeHeard("AudioParam").empty()) << "none while NoRestartMusic exists";
    Destroy(Find("NoRestartMusic"));
    FadeTransition(MainSpace(), VariantFunction::BindLambda([&calls]() { ++calls; }));
    Steps(40);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(TakeHeard("AudioParam").size(), 15u);
    EXPECT_FALSE(m_errors.Contains("destroyed")) << Reports();
}

// A level from outside (kept in the player's folder, as a shared level is) reports the faults of its
// components to the error output, whether they come while it begins or while it is played: none
// stops the game in a box. A fault of the game's own level still asks.
TEST_F(LevelStartTest, AnOutsideLevelsFaultsGoToTheErrorOutputWithoutABox)
{
    WritePrototype("Gate", "    Transform = { },\n    LevelRequirements = { trigger = \"NoSuchFunction(1)\", },");
    WriteLevel("Level1", "{ protoBase = Gate, name = gate, },");
    const std::filesystem::path levels = m_dir / "data/Sennacor/Lanternfold/Downloads/Levels";
    TestSupport::WriteWholeFile(levels / "Shared1/Shared1.trr",
        "resource = {\n  Level = {\n    objects = [ { protoBase = Gate, name = gate, }, ],\n  },\n}\n");
    StartFlow();
    ResourceManager::Instance()->LoadDirectoryTree(String::FromRange(StringRange((levels.string() + "/").c_str())));

    ErrorBoxWatch boxes;
    Flow().StartLevel(String::FromLiteral("Shared1"), false);
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Shared1"));
    GameplaySystem().CallTrigger(StringRange("NoSuchOther()"), MainSpace());
    EXPECT_TRUE(ErrorBoxWatch::Boxed().empty()) << ErrorBoxWatch::Boxed().front();
    EXPECT_EQ(ErrorBoxWatch::CountOf(boxes.Unboxed(), "NoSuchFunction(1)"), 1u);
    EXPECT_EQ(ErrorBoxWatch::CountOf(boxes.Unboxed(), "NoSuchOther()"), 1u);

    Flow().StartLevel(String::FromLiteral("Level1"), false);
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    EXPECT_EQ(ErrorBoxWatch::CountOf(ErrorBoxWatch::Boxed(), "NoSuchFunction(1)"), 1u);
}
