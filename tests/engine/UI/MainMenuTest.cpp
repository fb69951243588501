#include "../Engine/EngineTestSupport.h"

#include "UI/MainMenu.h"

#include <gtest/gtest.h>

using namespace Orlavane;

TEST_F(EngineRuntimeTest, TheMainMenuBuildsOnlyTheObjectsWhosePrototypesExist)
{
    struct Case {
        bool uiSpace;
        bool hud;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uiSpace) + std::to_string(c.hud));
        std::filesystem::remove(m_dir / "Resources/Default/UISpace.trr");
        std::filesystem::remove(m_dir / "Resources/Default/HUDBrowser.trr");
        if (c.uiSpace)
            WritePrototype("UISpace", "    ObjectSpace = { },\n    TimeSpace = { },");
        if (c.hud)
            WritePrototype("HUDBrowser", "");
        Start();
        ShowMainMenu();
        GameObject* uiSpace = Find("UISpace");
        GameObject* hud = Find("HUDBrowser");
        EXPECT_EQ(uiSpace != nullptr, c.uiSpace);
        // The HUD lives in the UI space or not at all.
        EXPECT_EQ(hud != nullptr, c.uiSpace && c.hud);
        if (hud) {
            EXPECT_EQ(hud->GetSpace(), uiSpace);
        }
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        m_engine.reset();
    }
}
