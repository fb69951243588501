#include "ResourceLint.h"

#include "Gameplay/Gameplay.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using ContentTest::LintResources;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// A tree that passes: a prototype with a binding and a mesh, and a bank with every name the code
// sends. Each case of the test below spoils one thing.
class LintFixture {
public:
    LintFixture()
    {
        std::string bank = "bank Game\nbus Master\n";
        for (const std::string& name : ContentTest::CodeGameParameters)
            bank += "parameter " + name + " 0\n";
        // A name the code speaks, "Name(Value)", is a dialogue event with a line for its value; the
        // dialogue's plain name is then that event too.
        std::map<std::string, std::string> spoken;
        for (const std::string& name : ContentTest::CodeSoundEvents)
            if (const std::size_t open = name.find('('); open != std::string::npos)
                spoken[name.substr(0, open)] = name.substr(open + 1, name.size() - open - 2);
        for (const std::string& name : ContentTest::CodeSoundEvents)
            if (name.find('(') == std::string::npos && !spoken.count(name))
                bank += "event " + name + "\n";
        for (const auto& [name, value] : spoken)
            bank += "switchgroup " + name + "_Says " + value + "\nmedia " + name
                + "_wave pcm synth 0.1 sine 440\nsound " + name + "_Line " + name + "_wave bus Master\ndialogue " + name
                + " by " + name + "_Says\nline " + value + " " + name + "_Line\n";
        Write("Sources/Audio/Game.bank", bank);
        Write("Default/Meshes/Box.obj", "v 0 0 0\n");
        Write("Default/Textures/Red.png", "png");
        Write("Default/Space.trr",
            "resource = { GameObjectPrototype = { InputSpace = { downBindings = [ ( \"W\", \"MoveForwards\" ), "
            "( \" \", \"Jump\" ), ( \"LeftClick\", \"Project\" ) ], }, }, }\n");
        Write("Default/Box.trr",
            "resource = { GameObjectPrototype = { RenderComponent = { meshFile = \"Box.obj\", diffuseFile = "
            "\"Red.png\", }, }, }\n");
        Write("Default/Level.trr", "resource = { Level = { objects = [ { protoBase = Box, name = Box, }, ], }, }\n");
    }

    void Write(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((m_dir / relative).parent_path());
        TestSupport::WriteWholeFile(m_dir / relative, text);
    }
    std::vector<std::string> Lint() const { return LintResources(m_dir.Path()); }
    std::filesystem::path Root() const { return m_dir.Path(); }

private:
    TestSupport::TempDir m_dir;
};

}

TEST(ResourceLint, TheShippedTreePassesEveryRule)
{
    EXPECT_EQ(Joined(LintResources(std::filesystem::path(LF_SOURCE_DIR) / "Resources")), "");
}

// Every name the engine's code posts or sets where it sends the audio messages is one the lint
// checks against the banks, so that the lists cannot fall behind the code.
TEST(ResourceLint, TheCodesAudioNamesAreAllChecked)
{
    const ContentTest::CodeAudioNames code =
        ContentTest::FindCodeAudioNames(std::filesystem::path(LF_SOURCE_DIR) / "engine");
    EXPECT_GE(code.events.size(), 10u);
    EXPECT_GE(code.parameters.size(), 3u);
    const std::set<std::string> events(ContentTest::CodeSoundEvents.begin(), ContentTest::CodeSoundEvents.end());
    const std::set<std::string> parameters(
        ContentTest::CodeGameParameters.begin(), ContentTest::CodeGameParameters.end());
    for (const std::string& name : code.events)
        EXPECT_TRUE(events.count(name)) << "the code posts \"" << name << "\", which the lint does not check";
    for (const std::string& name : code.parameters)
        EXPECT_TRUE(parameters.count(name)) << "the code sets \"" << name << "\", which the lint does not check";
}

TEST(ResourceLint, TheCodesAudioNamesAreFoundWhereverTheSendSpellsThem)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir.Path() / "Flow.cpp",
        "void F()\n{\n    SendAudioEvent(StringRange(\"Clang\"));\n    SendAudioParam(\"Depth\",\n        2.0f);\n"
        "    Send(EngineMessages::AudioEvent,\n        String::FromLiteral(up ? \"Rise\" : \"Fall\"));\n"
        "    timeline.AddTrigger(String::FromLiteral(\"AudioEvent(Thud)\"));\n"
        "    SendAudioEvent(StringRange(\"Say(Name)\"));\n"
        "    // SendAudioEvent(\"Commented\");\n    Log(\"Other\");\n"
        "    if (level == StringRange(\"Ending\"))\n        SendAudioParam(\"Height\", 1.0f);\n}\n");
    const ContentTest::CodeAudioNames code = ContentTest::FindCodeAudioNames(dir.Path());
    EXPECT_EQ(code.events, (std::set<std::string>{"Clang", "Fall", "Rise", "Say(Name)", "Thud"}));
    EXPECT_EQ(code.parameters, (std::set<std::string>{"Depth", "Height"}));
}

TEST(ResourceLint, EachRuleCatchesATreeThatBreaksIt)
{
    EXPECT_EQ(Joined(LintFixture().Lint()), "");
    struct Case {
        std::string file;
        std::string text;
        const char* says;
        // A second file the case needs, when it needs one.
        std::string otherFile = "";
        std::string otherText = "";
    };
    std::string crowded = "resource = { Level = { objects = [\n";
    for (int i = 0; i < 11; ++i)
        crowded += "{ protoBase = Box, name = Box" + std::to_string(i)
            + ", Trigger3D = { trigger = \"TriggerGoal()\", }, },\n";
    crowded += "], }, }\n";
    const std::string projectedBox =
        "resource = { GameObjectPrototype = { RenderComponent = { meshFile = \"Box.obj\", }, "
        "Projected = { id = 1, }, }, }\n";
    const std::string animatedBox = "resource = { GameObjectPrototype = { Animation = { nameDiffuse = Hero, "
                                    "nameEmissive = HeroGlow, stateName = Run, }, }, }\n";
    const std::string speech =
        "bank Speech\nswitchgroup Who A B\nmedia said_wave pcm synth 0.1 sine 440\nsound Said said_wave bus Master\n"
        "dialogue Say by Who\nline A Said\n";
    const Case cases[] = {
        {"Default/Other/Red.png", "png", "two files are named Red.png"},
        {"Default/Space.trr", "downBindings = [ ( \"w\", \"MoveForwards\" ) ]",
            "the key \"w\" of \"MoveForwards\" binds nothing"},
        {"Default/Space.trr", "upBindings = [ ( \"Tab\", \"Pause\" ) ]", "the key \"Tab\" of \"Pause\" binds nothing"},
        {"Default/Space.trr", "downBindings = [ ( \"E\", \"\" ) ]", "is bound to no message"},
        {"Default/Space.trr", "downBindings = [ ( \"Tilde\", \"DebugToggleFPSGraph\" ) ]",
            "the key \"Tilde\" sends the debug message \"DebugToggleFPSGraph\""},
        {"Default/Graphics.trr", "resource = { Graphics = { debugDrawEnabled = true, }, }",
            "debug drawing can be turned on"},
        {"Default/Box.trr", "RenderComponent = { meshFile = \"Ball.obj\", }", "meshFile \"Ball.obj\" names no file"},
        {"Default/Box.trr", "RenderComponent = { diffuseFile = \"Blue.png\", }",
            "diffuseFile \"Blue.png\" names no file"},
        {"Default/Level.trr", "objects = [ { protoBase = Crate, }, ]", "the prototype Crate does not exist"},
        {"Default/Box.trr", "Browser = { homepage = \"Resources/Default/UI/Html/hud.htm\", }",
            "the page \"hud.htm\" does not exist"},
        {"Default/Level.trr", "Trigger3D = { enterFunction = \"AudioEvent(Squeak)\", }",
            "the sound event \"Squeak\" that "},
        {"Default/Level.trr", "resource = { Level = { objects = [ ], properties = { music = PlayNothing, }, }, }",
            "the sound event \"PlayNothing\" that "},
        {"Default/Objects/Hum.trr", "AudioObject = { automaticEvents = [ Play_Hum, Play_Buzz, ], }",
            "the sound event \"Play_Buzz\" that "},
        {"Default/Objects/Walker.trr", "AudioFootsteps = { stepEvent = Play_Stomp, }",
            "the sound event \"Play_Stomp\" that "},
        // A dialogue event is spoken by its name, with a value for each of its arguments.
        {"Default/Objects/Talker.trr", "AudioObject = { automaticEvents = [ \"Say(B)\", ], }",
            "Talker.trr speaks has no line for \"B\"", "Sources/Audio/Speech.bank", speech},
        {"Default/Objects/Talker.trr", "AudioObject = { automaticEvents = [ \"Say(A)(A)\", ], }",
            "Talker.trr speaks has no line for \"A)(A\"", "Sources/Audio/Speech.bank", speech},
        {"Default/Objects/Talker.trr", "AudioObject = { automaticEvents = [ \"Whisper(A)\", ], }",
            "the sound event \"Whisper\" that ", "Sources/Audio/Speech.bank", speech},
        {"Sources/Audio/Game.bank", "bank Game\nevent Jump\n", "the sound event \"To2D\" that the code posts"},
        {"Sources/Audio/Game.bank", "bank Game\nevent Jump\n", "the game parameter \"MasterVolume\""},
        {"Sources/Audio/Game.bank", "bank Game\nfrobnicate\n", "Game.bank:2: unknown command"},
        {"Default/Space.trr", "GameplaySpace = { levelList = [ Level, Hub9, ], }", "levelList names the level Hub9"},
        {"Default/Level.trr", "Trigger3D = { trigger = \"PortalExit(Hub9, Portal1)\", }",
            "PortalExit names the level Hub9"},
        {"Default/Level.trr", "LevelPortal = { level = Hub9, screenName = Screen1, }", "level names the level Hub9"},
        {"Default/Level.trr", "Trigger3D = { trigger = \"TriggerGoals()\", }", "names no trigger function"},
        {"Default/Level.trr", "Trigger3D = { trigger = \"TriggerGoal\", }", "is not a call"},
        {"Default/Level.trr", "Trigger3D = { trigger = \"DisplayMessageTimed(Left, then right, 4)\", }",
            "has 3 argument(s) but its function takes 2"},
        {"Default/Level.trr", "Trigger3D = { trigger = \"PortalExit(Hub0)\", }",
            "has 1 argument(s) but its function takes 2"},
        {"Default/Level.trr", "Trigger3D = { trigger = \"TriggerGoal(Now)\", }",
            "has 1 argument(s) but its function takes 0"},
        {"Default/Box.trr", animatedBox, "the animation description Hero.trr does not exist"},
        {"Default/Box.trr", animatedBox, "a frame of Run has the time 0, not above zero", "Default/Hero.trr",
            "resource = { AnimationInfo = { states = [ { name = Run, state = [ ( 0, 0 ), ], }, ], }, }"},
        {"Default/Box.trr", animatedBox, "the frame picture HeroGlow-Run0.png does not exist", "Default/Hero.trr",
            "resource = { AnimationInfo = { states = [ { name = Run, state = [ ( 0, 0.1 ), ], }, ], }, }"},
        {"Default/GameplayGlobals.trr", "data = { firstRotationTime = { float = 0, }, }", "firstRotationTime is 0"},
        {"Default/Level.trr",
            "resource = { Level = { objects = [ { protoBase = Box, name = Door, "
            "LevelRequirements = { trigger = \"InitDoor()\", }, }, ], }, }",
            "an object of prototype Box sets LevelRequirements, which the prototype lacks"},
        {"Default/Level.trr", crowded, "11 projected objects with triggers", "Default/Box.trr", projectedBox},
    };
    for (const Case& c : cases) {
        LintFixture tree;
        tree.Write(c.file, c.text);
        if (!c.otherFile.empty())
            tree.Write(c.otherFile, c.otherText);
        const std::string problems = Joined(tree.Lint());
        EXPECT_NE(problems.find(c.says), std::string::npos) << c.says << "\n" << problems;
    }
}

// Every function of the game's trigger table, each with the number of text arguments it takes.
const std::pair<const char*, int> TriggerTable[] = {{"PrintString", 1}, {"MoveObject", 2}, {"LookAtObject", 2},
    {"TriggerGoal", 0}, {"TriggerNothing", 0}, {"OpenBlastDoor", 1}, {"TriggerExit", 1}, {"TestTimeline", 1},
    {"ToggleWallSwitch", 1}, {"RailExitLevel", 1}, {"Start2DLevel", 0}, {"FirstRotation", 0}, {"DisplayMessage", 1},
    {"DisplayMessageTimed", 2}, {"DisplayMessageTimed2", 2}, {"DisplayMessageForever", 1},
    {"DisplayMessageForever2", 1}, {"HideMessage", 0}, {"DisplayMessageDelayed", 2}, {"DisplayMessageDelayed2", 2},
    {"TriggerMove", 0}, {"Start2DMusic", 0}, {"HintWhileNear", 3}, {"TriggerCredits", 0}, {"AudioEvent", 1},
    {"PortalExit", 2}, {"StartTutorial3D", 0}, {"StartTutorial2D", 0}, {"StartTutorialScreen", 0}, {"InitDoor", 0},
    {"OpenDoor", 0}, {"ShowHub0Credits", 0}, {"FakeGameEnd", 0}, {"SetUpFakePauseMenu", 0},
    {"StartFakeGameEndLevel", 1}, {"FinalGoal", 0}, {"SetUpHubNeg", 0}, {"UnlockLevel", 1}, {"SetUpEnding1", 0},
    {"PlayTimeline", 1}, {"DeleteGameObject", 1}, {"SetUpOrthographicMenu", 0}, {"DisplayMessageForever2Delayed", 2}};

std::vector<std::string> TriggerNames()
{
    std::vector<std::string> names;
    for (const auto& [name, takes] : TriggerTable)
        names.emplace_back(name);
    return names;
}

// A player meets every trigger function somewhere: each is in the game's table, and each is run by
// a shipped level, from its own objects or from the prototypes it places.
TEST(ResourceLint, EveryTriggerFunctionIsInTheTableAndUsedByAShippedLevel)
{
    Orlavane::Gameplay table;
    table.BuildTriggerTable();
    ASSERT_EQ(std::size(TriggerTable), 43u);
    for (const auto& [name, takes] : TriggerTable) {
        EXPECT_TRUE(table.FindTriggerFunction(Orlavane::StringRange(name))) << name;
        // A function that ignores whatever it is given has no count.
        const int counted = table.GetTriggerTextCount(Orlavane::StringRange(name));
        if (counted >= 0) {
            EXPECT_EQ(counted, takes) << name;
        }
    }
    EXPECT_EQ(
        Joined(ContentTest::UnusedTriggerFunctions(std::filesystem::path(LF_SOURCE_DIR) / "Resources", TriggerNames())),
        "");
}

// What counts as a use: a level's trigger, a placed prototype's (or one it places in turn), a
// timeline's trigger time; not a prototype no level places, nor a timeline's own sound.
TEST(ResourceLint, ATriggerFunctionCountsAsUsedWhereALevelRunsIt)
{
    LintFixture tree;
    tree.Write("Default/Levels/Hall.trr",
        "resource = { Level = { objects = [ { protoBase = Door, Trigger3D = { trigger = \"TriggerGoal()\", }, }, ], "
        "}, }\n");
    tree.Write("Default/Objects/Door.trr",
        "resource = { GameObjectPrototype = { Children = { instances = [ { protoBase = Hinge, }, ], }, "
        "LevelRequirements = { trigger = \"InitDoor()\", }, }, }\n");
    tree.Write("Default/Objects/Hinge.trr",
        "resource = { GameObjectPrototype = { Timeline = { triggers = [ { time = 1, triggers = [ "
        "\"AudioEvent(Creak)\", \"PlayTimeline(Door)\", ], }, ], }, }, }\n");
    tree.Write("Default/Objects/Spare.trr",
        "resource = { GameObjectPrototype = { Trigger3D = { trigger = \"FinalGoal()\", }, }, }\n");
    const std::vector<std::string> unused = ContentTest::UnusedTriggerFunctions(
        tree.Root(), {"TriggerGoal", "InitDoor", "PlayTimeline", "AudioEvent", "FinalGoal", "HideMessage"});
    EXPECT_EQ(unused, (std::vector<std::string>{"AudioEvent", "FinalGoal", "HideMessage"}));
}
