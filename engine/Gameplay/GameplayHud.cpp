#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/TimerAction.h"
#include "Gameplay/FadeTransition.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Settings.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/RenderComponent.h"
#include "Input/InputSpace.h"
#include "Platform/Window/Cursor.h"
#include "UI/Browser.h"
#include "UI/Menus/MainMenu.h"
#include "UI/Menus/PauseMenu.h"
#include "UI/PageMessages.h"

// The HUD page's messages, the pause menu, the end of the credits, the tickets and the debug page.
namespace Orlavane {

namespace {

constexpr const char* RatingPage = "Resources/Default/UI/Html/rate_level.htm";
constexpr const char* FakePausePage = "Resources/Default/UI/Html/fake_pause_menu.htm";

// The HUD's figures are sent every this many frames.
constexpr u32 HudFramesPerReport = 33;
// The UI space takes (or gives up) the input this long after the game space gave it up (or took
// it), so the key that paused is heard by neither.
constexpr float InputHandOverSeconds = 0.05f;

bool IsMenuOrCredits(const String& level)
{
    return level == StringRange("Credits") || level.Range().View().starts_with("MainMenu");
}

void SetClockPaused(GameObject* space, bool paused)
{
    if (TimeSpace* clock = ComponentOf<TimeSpace>(space))
        clock->m_paused = paused;
}

}

void GameplaySpace::TogglePauseMenu()
{
    if (m_currentLevel == StringRange("Credits") || m_currentLevel == StringRange("MainMenuLevel"))
        return;
    InputSpace* uiInput = ComponentOf<InputSpace>(FindNamed("UISpace"));
    if (!uiInput) {
        LF_ERROR("The pause menu needs \"UISpace\" with its input; the game goes on.");
        return;
    }
    SetPauseMenuVisible(!uiInput->IsActive());
}

void GameplaySpace::SetPauseMenuVisible(bool show)
{
    if (IsMenuOrCredits(m_currentLevel))
        return;
    GameObject* ui = FindNamed("UISpace");
    if (show)
        if (GraphicsSpace* renderer = ComponentOf<GraphicsSpace>(ui))
            renderer->m_dimLevel = 0.0f;
    Browser* page = ComponentOf<Browser>(FindNamed("PauseMenu"));
    if (!page) {
        CreatePauseMenu();
        page = ComponentOf<Browser>(FindNamed("PauseMenu"));
        show = true;
        // Paused without a page to leave by, the game would hold for good.
        if (!page) {
            LF_ERROR("There is no \"PauseMenu\" page to pause with; the game goes on.");
            return;
        }
    } else if (show) {
        page->LoadURL(page->m_homepage);
    } else {
        // The rating page leads on to the main menu, which takes the clocks and input over.
        if (page->GetCurrentPath() == StringRange(RatingPage)) {
            ShowMainMenu();
            return;
        }
        SendAudioEvent(StringRange("RaiseMusicVolume"));
        m_musicLowered = false;
        page->LoadBlankPage();
    }
    if (show) {
        SendAudioEvent(StringRange("LowerMusicVolume"));
        m_musicLowered = true;
    }
    if (show && m_currentLevel == StringRange("HubInfinity"))
        page->LoadURL(String::FromLiteral(FakePausePage));
    SetClockPaused(m_space2D, show);
    ShowCursor(show);
    SendToEngine(show ? GraphicsMessages::UnlockMouse : GraphicsMessages::LockMouse);
    SetClockPaused(m_owner, show);
    if (InputSpace* input = ComponentOf<InputSpace>(m_owner))
        input->SetActive(!show);
    if (ActionList* list = ComponentOf<ActionList>(ui)) {
        GameObjectHandle uiSpace = HandleOf(ui);
        list->AddAction(new TimerAction(VariantFunction::BindLambda([uiSpace, show] {
            if (InputSpace* input = ComponentOf<InputSpace>(Live(uiSpace)))
                input->SetActive(show);
        }),
            InputHandOverSeconds));
    }
}

void GameplaySpace::FinishLevel()
{
    if (!m_rateAfterCredits) {
        MarkLevelCompleted();
        GoToNextLevel();
        return;
    }
    TogglePauseMenu();
    if (Browser* page = ComponentOf<Browser>(FindNamed("PauseMenu")))
        page->LoadURL(String::FromLiteral(RatingPage));
    else
        LF_ERROR("There is no \"PauseMenu\" to rate %s on.", m_currentLevel.CStr());
}

void GameplaySpace::AddTicket()
{
    m_saveData.m_completedLevels.PushBack(m_currentLevel);
}

const String& GameplaySpace::GetCurrentTagline() const
{
    return m_levelProperties.m_tagline;
}

StringArray GameplaySpace::HudLevelData() const
{
    bool onRail = ComponentOf<RailPlayer>(FindNamed("Player")) != nullptr;
    StringArray data;
    data.PushBack(m_currentLevel);
    data.PushBack(GetCurrentTagline());
    data.PushBack(String::Format("%i", 16, m_levelProperties.m_layer));
    data.PushBack(String::Format("%i", 16, onRail ? 0 : 1));
    return data;
}

void GameplaySpace::SendLevelDataToHUD()
{
    TimeSpace* clock = ComponentOf<TimeSpace>(m_owner);
    m_hudTimeSum += clock ? clock->m_step : 0.0f;
    if (++m_hudFrameCount < HudFramesPerReport)
        return;
    if (m_levelList.Size() != 1) {
        // Paused frames count no time: no rate rather than an infinite one.
        float framesPerSecond = m_hudTimeSum > 0.0f ? static_cast<float>(m_hudFrameCount) / m_hudTimeSum : 0.0f;
        SendToHud(PageMessages::SetBrowserLevelData, GetBuildVersion(), HudLevelData(), framesPerSecond);
    }
    m_hudTimeSum = 0.0f;
    m_hudFrameCount = 0;
}

void GameplaySpace::OnEndCredits()
{
    if (m_inTransition || !m_pendingLevel.Empty())
        return;
    m_inTransition = true;
    FadeTransition(m_owner, VariantFunction::BindLambda([this] { FinishLevel(); }));
}

void GameplaySpace::OnDebugMenu()
{
    GameObject* page = FindNamed("DebugBrowser");
    if (!page) {
        CreateObject("DebugBrowser", m_owner, "DebugBrowser");
        return;
    }
    if (RenderComponent* render = ComponentOf<RenderComponent>(page))
        render->SetVisible(!render->IsVisible());
}

void GameplaySpace::OnHideHUDMessage()
{
    SendToHud("HideMessage");
}

void GameplaySpace::OnDebugToggleFPSGraph()
{
    SendToHud("ToggleGraph");
}

void ShowHUDMessage(const String& text, float seconds)
{
    SendToHud("DisplayMessage", text, seconds);
}

void SendTicketCount(bool show)
{
    GameplaySpace* flow = GetMainGameplaySpace();
    if (!flow)
        return;
    int count = static_cast<int>(flow->m_saveData.m_completedLevels.Size());
    const GameplaySpace::PrevLevelData& top = flow->m_saveData.GetCurrentLevelData();
    bool awards = top.m_levelProperties.m_awardsTicket;
    bool visible = show && awards;
    // The ticket just won is counted when the player comes back out of the level's screen.
    if (!show && awards && top.m_newlyCompleted && count > 0)
        --count;
    SendToHud("UpdateTicketCount", count, visible);
}

void SetTicketVisible(bool visible)
{
    SendToHud("ShowTicket", visible);
}

void SendDisplayHub0Credits()
{
    SendToHud("DisplayHub0Credits");
}

}
