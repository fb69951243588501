#include "UI/Menus/SharedLevelFetch.h"

#include "GameObject/GameObject.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"
#include "Shared/OutputManager.h"
#include "UI/LevelSharing.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/PageMessages.h"

#include <memory>

namespace Orlavane {

namespace {

// The one fetch under way, from the menu's "FetchLevel" until its answer is handled.
std::shared_ptr<LevelSharing::LevelFetch> g_fetching;

// The page reads text; the log keeps it.
void Tell(GameObject* menu, const std::string& text)
{
    if (OutputManager* output = OutputManager::Instance())
        output->Print("Shared level: %s", text.c_str());
    SendToObject(menu, PageMessages::ShowNotice, String::FromRange(StringRange(text)));
}

// A level that arrives once the player has left the menu is not started over their game.
bool StillAtTheMenu()
{
    GameplaySpace* flow = ComponentOf<GameplaySpace>(FindNamed("MainSpace"));
    if (!flow)
        return true;
    return flow->m_currentLevel == StringRange("MainMenuLevel") && flow->m_pendingLevel.Empty()
        && !flow->m_inTransition;
}

void Finish(GameObject* menu, const LevelSharing::LevelFetch& fetch, const std::string& level, const std::string& host)
{
    if (!StillAtTheMenu())
        return;
    std::string failure = LevelSharing::AnswerFault(fetch.answer, level);
    if (failure.empty())
        failure = LevelSharing::LevelTextFault(level, fetch.answer.body);
    if (failure.empty() && LevelSharing::KeepAndStart(level, fetch.answer.body, host, failure)) {
        SendToObject(menu, PageMessages::LevelFetched, String::FromRange(StringRange(level)));
        return;
    }
    Tell(menu, failure);
}

// Each pass of the menu's list looks whether the answer is in; it is handled on this thread.
void AwaitAnswer(GameObject* menu, std::shared_ptr<LevelSharing::LevelFetch> fetch, const std::string& level,
    const std::string& host)
{
    ActionList* list = ComponentOf<ActionList>(menu);
    if (!list)
        return;
    // Once handled, the action's condition fails and the list deletes it.
    auto handled = std::make_shared<bool>(false);
    auto* wait = new Action;
    wait->m_autoDelete = true;
    wait->m_condition = VariantFunction::BindLambda([handled] { return !*handled; });
    wait->m_update = VariantFunction::BindLambda([menu, fetch, level, host, handled](float, ActionList*) {
        if (!fetch->done)
            return;
        *handled = true;
        if (g_fetching == fetch)
            g_fetching.reset();
        Finish(menu, *fetch, level, host);
    });
    list->AddAction(wait);
}

void OnFetchLevel(Variant&, RefVariant** args)
{
    String name;
    if (!MenuArguments::Expect(args, 1, PageMessages::FetchLevel))
        return;
    GameObject* menu = MenuArguments::Menu(args);
    std::string level;
    if (!MenuArguments::Text(args[2], name)
        || !LevelSharing::LevelNameOf(std::string(name.Range().View()) + ".trr", level)) {
        Tell(menu, "A level's name is made of letters, digits, \"_\" and \"-\".");
        return;
    }
    std::string host(GetSettings()->ServerHost().Range().View());
    if (host.empty()) {
        Tell(menu, "No level server is set: enter one in Options.");
        return;
    }
    // One fetch at a time: a second press while it runs would start the level twice. One whose
    // answer came after its menu was gone (a test's engine ended) holds nothing back.
    if (g_fetching && !g_fetching->done)
        return;
    g_fetching = LevelSharing::FetchLevelFile(host, level);
    SendToObject(menu, PageMessages::ShowNotice, String::FromRange(StringRange("Fetching " + level + "...")));
    AwaitAnswer(menu, g_fetching, level, host);
}

}

void BindSharedLevelFetch(GameObject* menu)
{
    MenuArguments::Bind(menu, PageMessages::FetchLevel, &OnFetchLevel);
}

}
