#include "../GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/LevelRequirements.h"
#include "Gameplay/Level/TriggerFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orlavane;

namespace {

std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}

void Open(StringRange door, GameObjectHandle)
{
    Opened().emplace_back(door.View());
}

class LevelRequirementsTest : public GameplayTest {
protected:
    LevelRequirementsTest() { Opened().clear(); }

    void Begin(const std::string& levels, std::initializer_list<const char*> completed)
    {
        WritePrototype("Hub", "    LevelRequirements = { levels = [ " + levels + " ], trigger = \"Open(Door1)\", },");
        StartGameplay();
        GameplaySystem().AddTriggerFunction(String::FromLiteral("Open"), TriggerRow<&Open>());
        for (const char* level : completed)
            MainSpace()->Get<GameplaySpace>()->m_completedLevelSet.Insert(String::FromCString(level), true);
    }
};

}

TEST_F(LevelRequirementsTest, TheTriggerRunsOnceWhenEveryLevelIsCompleted)
{
    struct Case {
        std::string levels;
        std::initializer_list<const char*> completed;
        bool locked;
    };
    const Case cases[] = {
        {"Level1, Level2", {"Level1"}, true},
        {"Level1, Level2", {"Level2"}, true},
        {"Level1, Level2", {"Level2", "Level1"}, false},
        {"level1", {"Level1"}, true},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        Opened().clear();
        Begin(c.levels, c.completed);
        LevelRequirements* requirements = Spawn("Hub")->Get<LevelRequirements>();
        EXPECT_EQ(requirements->IsLocked(), c.locked);
        EXPECT_EQ(Opened(), c.locked ? std::vector<std::string>{} : std::vector<std::string>{"Door1"});
        // Completing a level later changes nothing; a new object checks again.
        MainSpace()->Get<GameplaySpace>()->m_completedLevelSet.Insert(String::FromLiteral("Level1"), true);
        MainSpace()->Get<GameplaySpace>()->m_completedLevelSet.Insert(String::FromLiteral("Level2"), true);
        Frame(0.1);
        EXPECT_EQ(requirements->IsLocked(), c.locked);
        EXPECT_EQ(Opened().size(), c.locked ? 0u : 1u);
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        m_engine.reset();
    }
}
