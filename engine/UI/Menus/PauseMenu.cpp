#include "UI/Menus/PauseMenu.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "Gameplay/AnalyticsSpace.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"
#include "UI/LevelSharing.h"
#include "UI/Menus/MainMenu.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/Menus/MenuHandlers.h"
#include "UI/Menus/OptionsMenu.h"
#include "UI/PageMessages.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

// The main space's game flow; null, reported for message, without it.
GameplaySpace* FlowFor(const char* message)
{
    GameplaySpace* flow = GetMainGameplaySpace();
    if (!flow)
        LF_ERROR("\"%s\" needs \"MainSpace\"; nothing changes.", message);
    return flow;
}

void OnResumeGame(Variant&, RefVariant**)
{
    SendToObject(FindNamed("MainSpace"), GameplayMessages::ResumeGame);
}

// Hides the menu and begins the level again at the next frame, from where the player last came in.
void OnRestartLevel(Variant&, RefVariant**)
{
    GameplaySpace* flow = FlowFor(PageMessages::RestartLevel);
    if (!flow)
        return;
    SendToObject(FindNamed("MainSpace"), GameplayMessages::PauseMenu);
    flow->m_pendingLevel = flow->m_currentLevel;
}

void OnTogglePauseMenu(Variant&, RefVariant**)
{
    if (GameplaySpace* flow = FlowFor(PageMessages::PauseMenu))
        flow->TogglePauseMenu();
}

void OnGoToMainMenu(Variant&, RefVariant**)
{
    SendQuitLevel();
    ShowMainMenu();
}

void OnGoToCredits(Variant&, RefVariant**)
{
    GameplaySpace* flow = FlowFor(PageMessages::GoToCredits);
    if (!flow)
        return;
    SendQuitLevel();
    flow->StartLevel(String::FromLiteral("Credits"), false);
    flow->m_saveData.GetCurrentLevelData() = GameplaySpace::PrevLevelData();
}

// Whether the way back leads to a level: the entry below the level's own on the level stack, or,
// its entry alone, the level itself where it was entered. The stack's top is the level played only
// where the game came to it (through a hub's screen, continued, restarted): a level begun from the
// level list lies beside the stack of the game the menu read, whose entries lead elsewhere, into
// whatever level that game had been in, its own included.
bool HasWayBack(GameplaySpace& flow)
{
    const Array<GameplaySpace::PrevLevelData>& stack = flow.m_saveData.m_prevLevelData;
    if (flow.PlaysLevelOnItsOwn() || stack.Empty() || !(stack.Back().m_levelName == flow.m_currentLevel))
        return false;
    return LevelExists(stack.Size() > 1 ? stack[stack.Size() - 2].m_levelName : stack.Back().m_levelName);
}

// Back to the level the player came from, placed where it was entered. The progress in memory is
// kept as it is: nothing is read back from the save file.
void OnGoToArcade(Variant&, RefVariant**)
{
    GameplaySpace* flow = FlowFor(PageMessages::GoToArcade);
    if (!flow)
        return;
    // A way back to no level would end at the main menu, and with it the game's unsaved progress:
    // the player stays in the pause menu instead.
    if (!HasWayBack(*flow)) {
        LF_ERROR("\"GoToArcade\" has no level to go back to; the game stays paused.");
        return;
    }
    SendQuitLevel();
    Array<GameplaySpace::PrevLevelData>& stack = flow->m_saveData.m_prevLevelData;
    if (stack.Size() > 1)
        stack.PopBack();
    flow->StartLevel(stack.Back().m_levelName, false);
    stack.Back().m_restoreEntry = true;
}

// The rating goes out on a thread of its own. The main menu comes back whatever the page sent: a
// rating that cannot be read is reported and not sent, and the player is never left on the page.
void OnSubmitRating(Variant&, RefVariant** args)
{
    String author;
    String comment;
    double rating = 0.0;
    bool whole = MenuArguments::Expect(args, 3, PageMessages::SubmitRating);
    if (whole
        && (!MenuArguments::Text(args[2], author) || !MenuArguments::Number(args[3], rating)
            || !MenuArguments::Text(args[4], comment) || !std::isfinite(rating))) {
        LF_ERROR("\"SubmitRating\" needs an author, a finite rating and a comment; nothing is sent.");
        whole = false;
    }
    GameplaySpace* flow = FlowFor(PageMessages::SubmitRating);
    if (whole && flow) {
        // Truncated toward zero, as the page's number is read as a whole one; held to int's range.
        int stars = static_cast<int>(std::clamp(rating, -2147483648.0, 2147483647.0));
        LevelSharing::SendRating(GetSettings()->ServerHost(), flow->m_currentLevel, author, stars, comment);
    }
    ShowMainMenu();
}

// The page draws its entries once it hears this: it is answered always, the way back closed where
// there is no game flow to lead anywhere.
void OnInitPauseMenu(Variant&, RefVariant** args)
{
    GameplaySpace* flow = FlowFor(PageMessages::InitPauseMenu);
    bool wayBack = flow && flow->m_levelProperties.m_canReturnToHub && HasWayBack(*flow);
    SendToObject(MenuArguments::Menu(args), PageMessages::SetReturnToHubVisible, wayBack);
}

// pause listens to sender for message; the handler holds pause.
void BindFrom(GameObject* pause, Object* sender, const char* message, VariantFunctionPtr handler)
{
    if (sender)
        pause->Listen(sender, String::FromCString(message), VariantFunction::BindPointer(pause, handler));
}

}

void CreatePauseMenu()
{
    GameObject* ui = FindNamed("UISpace");
    if (FindNamed("PauseMenu"))
        return;
    if (!ui) {
        LF_ERROR("There is no \"UISpace\" to hold the pause menu.");
        return;
    }
    GameObject* pause = CreateObject("PauseMenu", ui, "PauseMenu");
    if (!pause)
        return;
    Engine* engine = Engine::Instance();
    BindOptionsMenu(pause);
    MenuArguments::Bind(pause, PageMessages::ResumeGame, &OnResumeGame);
    MenuArguments::Bind(pause, PageMessages::RestartLevel, &OnRestartLevel);
    BindPageAndQuitHandlers(pause);
    ui->Listen(ui, String::FromLiteral(PageMessages::PauseMenu), VariantFunction::BindPointer(ui, &OnTogglePauseMenu));
    BindFrom(pause, engine, PageMessages::GoToMainMenu, &OnGoToMainMenu);
    BindFrom(pause, engine, PageMessages::GoToCredits, &OnGoToCredits);
    MenuArguments::Bind(pause, PageMessages::GoToArcade, &OnGoToArcade);
    MenuArguments::Bind(pause, PageMessages::SubmitRating, &OnSubmitRating);
    MenuArguments::Bind(pause, PageMessages::InitPauseMenu, &OnInitPauseMenu);
}

}
