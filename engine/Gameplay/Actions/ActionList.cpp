#include "Gameplay/Actions/ActionList.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "Gameplay/Actions/Action.h"
#include "Meta/Messaging/Messager.h"

#include <utility>

namespace Orlavane {

LF_META_DEFINE(ActionList, "ActionList", RegisterComponent<ActionList>)

ActionList& ActionList::operator=(const ActionList& other)
{
    GameplayUpdateBase::operator=(other);
    return *this;
}

ActionList::~ActionList()
{
    for (Action* action : m_actions)
        delete action;
    DeleteCleared();
}

void ActionList::OnInitialize(GameObject*, Engine*)
{
    m_owner->Listen(
        m_owner, String::FromLiteral("AddAction"), VariantFunction::BindLambda([this](Object*, Action* action) {
            if (action)
                AddAction(action);
        }));
}

void ActionList::OnUninitialize(GameObject*, Engine*)
{
    Clear();
}

void ActionList::Update(float dt)
{
    // A nested pass (an action running its own list) takes a snapshot of its own.
    Array<Action*> nested;
    Array<Action*>& pass = m_passDepth == 0 ? m_pass : nested;
    pass = m_actions;
    ++m_passDepth;
    RefVariant step = RefVariant::Of(dt);
    RefVariant self = RefVariant::Of(*this);
    for (Action* action : pass) {
        if (action->m_listIndex != Action::ClearedIndex)
            Run(*action, step, self, nullptr);
    }
    pass.Clear();
    if (--m_passDepth == 0)
        DeleteCleared();
}

void ActionList::AddAction(Action* action)
{
    if (action->m_listIndex != -1) {
        LF_ERROR("The action is in a list already (at %i); it is not added again.", action->m_listIndex);
        return;
    }
    IntrusiveAppend(m_actions, action);
}

void ActionList::Clear()
{
    if (m_passDepth > 0) {
        for (Action* action : m_actions) {
            action->m_listIndex = Action::ClearedIndex;
            m_cleared.PushBack(action);
        }
        m_actions.Clear();
        return;
    }
    // A destructor may add to the list; what it adds goes with the next Clear.
    Array<Action*> doomed(std::move(m_actions));
    for (Action* action : doomed)
        delete action;
}

bool ActionList::RunAction(Action& action, float dt, bool* deleted)
{
    return Run(action, RefVariant::Of(dt), RefVariant::Of(*this), deleted);
}

bool ActionList::Run(Action& action, const RefVariant& dt, const RefVariant& self, bool* deleted)
{
    if (deleted)
        *deleted = false;
    if (!action.TestCondition()) {
        bool gone = action.Finish(*this);
        if (deleted)
            *deleted = gone;
        return false;
    }
    if (!action.m_started) {
        action.m_started = true;
        action.CallStart();
    }
    action.CallUpdate(dt, self);
    return true;
}

void ActionList::Remove(Action* action)
{
    IntrusiveRemove(m_actions, action);
}

void ActionList::DeleteCleared()
{
    Array<Action*> doomed(std::move(m_cleared));
    for (Action* action : doomed)
        delete action;
}

void SendAddAction(GameObject* object, Action* action)
{
    if (Messager* messager = GetMessager(object)) {
        RefVariant argument(action, GetMetaData<Action>());
        RefVariant* args[] = {nullptr, nullptr, &argument, nullptr};
        messager->SendMessage(args, StringRange("AddAction"));
    }
}

}
