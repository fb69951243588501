#include "Gameplay/Level/TriggerTutorial.h"

#include "Containers/FailIf.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/BlockingActions.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Level/TriggerMessages.h"

#include <memory>

namespace Orlavane {

namespace {

using Flag = bool GameplaySpace::TutorialState::*;

// The hint step: real time (pause and time scale left out) counts while the player hesitates.
// Returns whether it showed the hint.
bool HintStep(GameplaySpace::TutorialState& state, const char* tag)
{
    GameObject* player = FindNamed("Player");
    if (TimeSpace* clock = ComponentOf<TimeSpace>(SpaceObjectOf(player)))
        state.m_timer += clock->m_realStep;
    if (state.m_timer > TutorialHesitationSeconds && !state.m_done && player) {
        DisplayMessageTimed(GetHintText(StringRange(tag)), MessageForeverSeconds, player->GetHandle());
        state.m_done = true;
        return true;
    }
    return false;
}

void HidePlayersHint()
{
    if (GameObject* player = FindNamed("Player"))
        HideMessage(player->GetHandle());
}

// The chain teaches the 3D mode: in 2D its hint waits, and one it showed goes, as "Left Click" would
// take a projected avatar out of 2D again. The wait leaves the hesitation to the screen's hint.
Action* MakeChainHint(GameplaySpace* flow, const char* tag, Flag until)
{
    auto* hint = new Action;
    hint->m_autoDelete = true;
    hint->m_condition = VariantFunction::BindLambda([flow, until]() { return !(flow->m_tutorialState.*until); });
    auto shown = std::make_shared<bool>(false);
    hint->m_update = VariantFunction::BindLambda([flow, tag, shown](float, ActionList*) {
        GameplaySpace::TutorialState& state = flow->m_tutorialState;
        if (!flow->m_space2D) {
            *shown = HintStep(state, tag) || *shown;
            return;
        }
        if (*shown) {
            HidePlayersHint();
            *shown = false;
            state.m_done = false;
            state.m_timer = 0.0f;
        }
    });
    hint->m_end = VariantFunction::BindLambda([flow](ActionList*) {
        GameplaySpace::TutorialState& state = flow->m_tutorialState;
        if (state.m_done) {
            HidePlayersHint();
            state.m_done = false;
        }
        state.m_timer = 0.0f;
    });
    return hint;
}

// The flow of the trigger's space and the player's actions, when the tutorial is still to do;
// the trigger then goes, so that it fires once.
ActionList* BeginTutorial(GameObjectHandle handle, GameplaySpace*& flow)
{
    GameObject* trigger = handle.Get();
    flow = trigger ? GetGameplaySpaceOf(trigger) : nullptr;
    if (!flow || flow->m_saveData.m_completedTutorial)
        return nullptr;
    ActionList* actions = ComponentOf<ActionList>(FindNamed("Player"));
    LF_FAIL_IF(!actions, nullptr, "The tutorial needs the object Player with an ActionList.");
    if (Engine* engine = Engine::Instance())
        engine->GetObjectManager()->Destroy(handle);
    return actions;
}

void StartTutorial3D(GameObjectHandle handle)
{
    GameplaySpace* flow = nullptr;
    ActionList* actions = BeginTutorial(handle, flow);
    if (!actions)
        return;
    auto* chain = new BlockingActions;
    chain->Add(MakeChainHint(flow, "NotDoingAnythingInHub", &GameplaySpace::TutorialState::m_returned));
    chain->Add(MakeChainHint(flow, "Movement", &GameplaySpace::TutorialState::m_moved));
    chain->Add(MakeChainHint(flow, "MoveCamera", &GameplaySpace::TutorialState::m_looked));
    chain->Add(MakeChainHint(flow, "ChangeMode", &GameplaySpace::TutorialState::m_projected));
    actions->AddAction(chain);
}

void StartTutorialScreen(GameObjectHandle handle)
{
    GameplaySpace* flow = nullptr;
    ActionList* actions = BeginTutorial(handle, flow);
    if (!actions)
        return;
    auto* hint = new Action;
    hint->m_autoDelete = true;
    hint->m_condition = VariantFunction::BindLambda([flow]() { return !flow->m_inTransition; });
    // The avatar is steered onto a screen in 2D: the hint waits for it there, and in 3D the
    // hesitation is the chain's, whose first hint tells how to get into 2D.
    hint->m_update = VariantFunction::BindLambda([flow](float, ActionList*) {
        if (flow->m_space2D)
            HintStep(flow->m_tutorialState, "EnterScreen");
    });
    // The screen hint's end also starts the next hint's wait afresh.
    hint->m_end = VariantFunction::BindLambda([flow](ActionList*) {
        HidePlayersHint();
        flow->m_tutorialState.m_timer = 0.0f;
        flow->m_tutorialState.m_done = false;
    });
    actions->AddAction(hint);
}

void StartTutorial2D(GameObjectHandle)
{
}

}

void AddTutorialTriggers(Gameplay& gameplay)
{
    gameplay.AddTriggerFunction(String::FromLiteral("StartTutorial3D"), TriggerRow<&StartTutorial3D>());
    gameplay.AddTriggerFunction(String::FromLiteral("StartTutorial2D"), TriggerRow<&StartTutorial2D>());
    gameplay.AddTriggerFunction(String::FromLiteral("StartTutorialScreen"), TriggerRow<&StartTutorialScreen>());
}

}
