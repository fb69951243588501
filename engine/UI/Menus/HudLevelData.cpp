#include "UI/Menus/HudLevelData.h"

#include "Containers/ReportError.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"
#include "Input/InputSpace.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/PageMessages.h"

namespace Orlavane {

namespace {

constexpr float HubHintSeconds = 3.5f;

bool Contains(const StringArray& list, const String& name)
{
    for (const String& entry : list)
        if (entry == name)
            return true;
    return false;
}

void OnGetBrowserLevelData(Variant&, RefVariant**)
{
    GameObject* main = FindNamed("MainSpace");
    GameplaySpace* flow = ComponentOf<GameplaySpace>(main);
    if (!flow) {
        LF_ERROR("The HUD's level data needs \"MainSpace\"; the page gets none.");
        return;
    }
    // At the menu the game's keys stay off: R would begin the menu's scene again over the menu, and
    // a click on the menu would be taken for the game's.
    bool atMenu = flow->m_currentLevel == StringRange("MainMenuLevel");
    if (InputSpace* input = ComponentOf<InputSpace>(main))
        input->SetActive(!atMenu);
    if (flow->m_currentLevel == StringRange("Hub0Empty"))
        SendDisplayHub0Credits();
    const LevelProperties& properties = flow->m_levelProperties;
    if (properties.m_showTagline)
        SendToHud(PageMessages::DisplayTagline, properties.m_tagline);
    if (properties.m_layer == 2 && Contains(flow->m_saveData.m_completedLevels, flow->m_currentLevel))
        ShowHUDMessage(String::FromLiteral("To return to the Hub go to the pause menu."), HubHintSeconds);
    SendToHud(PageMessages::SetBrowserLevelData, GetBuildVersion(), flow->HudLevelData(), 0);
    // A ticket just won is counted once the player comes back out of its screen.
    SendTicketCount(false);
    SetTicketVisible(properties.m_layer <= 1);
}

}

void BindHudLevelData(GameObject* hud)
{
    MenuArguments::Bind(hud, PageMessages::GetBrowserLevelData, &OnGetBrowserLevelData);
}

}
