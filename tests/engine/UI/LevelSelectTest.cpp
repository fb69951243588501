// The level-select page asks for the levels to pick from and gets the main space's list as it is,
// each time it asks.
#include "../Gameplay/GameplayTestSupport.h"

#include "Gameplay/GameplaySpace.h"
#include "Meta/Variants/RefVariant.h"
#include "UI/Menus/LevelSelect.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

// Each "AllLevels" heard, its names joined by spaces.
void RecordLevels(Variant&, RefVariant** args)
{
    auto* heard = VariantFunction::BoundPointer<std::vector<std::string>>(args);
    std::string names;
    if (StringArray* levels = args[2] ? args[2]->As<StringArray>() : nullptr)
        for (const String& level : *levels)
            names += std::string(level.CStr()) + " ";
    heard->push_back(names);
}

}

TEST_F(GameplayTest, TheLevelSelectPageGetsTheListEachTimeItAsks)
{
    WritePrototype("Menu", "");
    StartGameplay();
    GameObject* menu = Create("Menu", nullptr, "MainMenu");
    BindLevelSelect(menu);
    std::vector<std::string> heard;
    m_engine->Listen(menu, String::FromLiteral("AllLevels"), VariantFunction::BindPointer(&heard, &RecordLevels));
    GetMessager(menu)->Send(StringRange("InitLevelSelect"));
    GameplaySpace* flow = Find("MainSpace")->Get<GameplaySpace>();
    flow->m_levelSelectList.PushBack(String::FromLiteral("Level1"));
    flow->m_levelSelectList.PushBack(String::FromLiteral("Level2"));
    GetMessager(menu)->Send(StringRange("InitLevelSelect"));
    GetMessager(menu)->Send(StringRange("InitLevelSelect"));
    EXPECT_EQ(heard, (std::vector<std::string>{"", "Level1 Level2 ", "Level1 Level2 "}));
    EXPECT_EQ(m_errors.Count(), 0u);
}
