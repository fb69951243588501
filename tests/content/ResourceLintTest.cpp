#include "ResourceLint.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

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
        for (const std::string& name : ContentTest::CodeSoundEvents)
            bank += "event " + name + "\n";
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

private:
    TestSupport::TempDir m_dir;
};

}

TEST(ResourceLint, TheShippedTreePassesEveryRule)
{
    EXPECT_EQ(Joined(LintResources(std::filesystem::path(LF_SOURCE_DIR) / "Resources")), "");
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
    const Case cases[] = {
        {"Default/Other/Red.png", "png", "two files are named Red.png"},
        {"Default/Space.trr", "downBindings = [ ( \"w\", \"MoveForwards\" ) ]",
            "the key \"w\" of \"MoveForwards\" binds nothing"},
        {"Default/Space.trr", "upBindings = [ ( \"Tab\", \"Pause\" ) ]", "the key \"Tab\" of \"Pause\" binds nothing"},
        {"Default/Space.trr", "downBindings = [ ( \"E\", \"\" ) ]", "is bound to no message"},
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
