#include "UI/Menus/GameStart.h"

#include "Containers/ReportError.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/FadeTransition.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Graphics/GraphicsMessages.h"
#include "UI/Browser.h"
#include "UI/Menus/MainMenu.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/PageMessages.h"

namespace Orlavane {

namespace {

void Unpause(GameObject* space)
{
    if (TimeSpace* clock = ComponentOf<TimeSpace>(space))
        clock->m_paused = false;
}

void OnMainMenuLoaded(Variant&, RefVariant** args)
{
    GameplaySpace* flow = GetMainGameplaySpace();
    if (!flow) {
        LF_ERROR("The saved game cannot be read without \"MainSpace\"; there is nothing to continue.");
        return;
    }
    flow->LoadGame(flow->m_saveData);
    // A game left in its first level has no ticket yet, but its save names where it goes on.
    bool canContinue = LevelExists(flow->m_saveData.GetCurrentLevelData().m_levelName);
    SendToObject(MenuArguments::Menu(args), PageMessages::EnableContinue, canContinue);
}

// At the darkest moment of the fade: the level of the new or the saved game begins.
void BeginGame(bool newGame)
{
    GameObject* main = FindNamed("MainSpace");
    GameplaySpace* flow = ComponentOf<GameplaySpace>(main);
    if (!flow)
        return;
    String level;
    if (newGame) {
        flow->ResetProgress();
        if (!flow->m_levelList.Empty())
            level = flow->m_levelList[0];
        if (!LevelExists(level))
            LF_ERROR("The game's first level (\"%s\") cannot be played.", level.CStr());
        // The reset's top entry is the first level's: the levels entered from it lead back to it
        // by its name. Its properties stay the entry's defaults, as a loaded entry's do: the
        // ticket counter shown on the way back out of a level reads them.
        flow->m_saveData.GetCurrentLevelData().m_levelName = level;
    } else {
        level = flow->LevelToResume();
    }
    if (!LevelExists(level)) {
        flow->m_inTransition = false;
        ShowMainMenu();
        return;
    }
    flow->StartLevel(level, false);
    // A new game greets the player as its first level comes out of the dark: once the level has
    // been made and given the sound its volume back, not before, while the volume is still down
    // from the fade, which took the greeting's first words with it (all of them where the level's
    // making is slow).
    if (newGame)
        flow->m_levelBegunActions.PushBack(
            VariantFunction::BindLambda([] { SendAudioEvent(StringRange("Orlavane(Greeting)")); }));
    flow->ClearUnlockedLevels();
    Unpause(main);
    if (Browser* page = ComponentOf<Browser>(FindNamed("MainMenu")))
        page->LoadBlankPage();
    SendToEngine(GraphicsMessages::LockMouse);
}

void OnStartGame(Variant&, RefVariant** args)
{
    bool newGame = false;
    if (!MenuArguments::Expect(args, 1, PageMessages::StartGame))
        return;
    if (!MenuArguments::Bool(args[2], newGame)) {
        LF_ERROR("\"StartGame\" needs whether the game is a new one; nothing starts.");
        return;
    }
    GameObject* main = FindNamed("MainSpace");
    GameplaySpace* flow = ComponentOf<GameplaySpace>(main);
    if (!flow) {
        LF_ERROR("A game cannot start without \"MainSpace\".");
        return;
    }
    // A second press while the fade runs would start the game twice.
    if (flow->m_inTransition)
        return;
    flow->m_inTransition = true;
    Unpause(main);
    FadeTransition(main, VariantFunction::BindLambda([newGame] { BeginGame(newGame); }));
}

}

void BindGameStart(GameObject* menu)
{
    MenuArguments::Bind(menu, PageMessages::MainMenuLoaded, &OnMainMenuLoaded);
    MenuArguments::Bind(menu, PageMessages::StartGame, &OnStartGame);
}

}
