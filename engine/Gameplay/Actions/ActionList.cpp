#include "Gameplay/Actions/ActionList.h"

#include "Containers/ReportError.h"
#include "GameObject/ComponentRegistration.h"
#include "Meta/Messaging/Messager.h"

#include <utility>

namespace Orlavane {

LF_META_DEFINE(ActionList, "ActionList", RegisterComponent<ActionList>)

namespace {

// Actions lie wherever the heap put them, so a pass asks for the ones a few places ahead while it
// runs this one. What it reads of an action lies within the cache line the action starts.
constexpr u32 PrefetchDistance = 8;

// A forgotten place holds null, which a prefetch ignores.
void PrefetchAction(const Action* action)
{
    __builtin_prefetch(action);
}

}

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

// Inlined into the pass, which runs it for every action.
inline bool ActionList::Run(Action& action, UpdateArguments& arguments, bool* deleted)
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
    action.CallUpdate(arguments);
    return true;
}

void ActionList::Update(float dt)
{
    RefVariant step = RefVariant::Of(dt);
    RefVariant self = RefVariant::Of(*this);
    UpdateArguments arguments(step, self);
    if (m_passDepth > 0) {
        // A nested pass (an action running its own list) runs a copy of its own.
        Array<Action*> nested = m_actions;
        ++m_passDepth;
        for (Action* action : nested) {
            if (action->m_listIndex != Action::ClearedIndex)
                Run(*action, arguments, nullptr);
        }
        --m_passDepth;
        return;
    }
    // Actions appended during the pass lie past its end; a removal or a Clear first copies what
    // the pass has still to run, so its order stays as it began.
    m_passDepth = 1;
    m_passCopied = false;
    m_passMoved = false;
    m_passNext = 0;
    m_passEnd = static_cast<u32>(m_actions.Size());
    // The pass keeps its place in registers and reads it back from the members only after an
    // action that moved it.
    Action* const* order = m_actions.Data();
    u32 next = 0;
    u32 end = m_passEnd;
    while (next < end) {
        Action* action = order[next];
        if (next + PrefetchDistance < end)
            PrefetchAction(order[next + PrefetchDistance]);
        m_passNext = ++next;
        // A removed action's place holds null; a Clear ends the pass.
        if (action) {
            Run(*action, arguments, nullptr);
            if (m_passMoved) [[unlikely]] {
                m_passMoved = false;
                order = m_passCopied ? m_pass.Data() : m_actions.Data();
                next = m_passNext;
                end = m_passEnd;
            }
        }
    }
    m_passRunning = nullptr;
    m_pass.Clear();
    m_passDepth = 0;
    DeleteCleared();
}

void ActionList::KeepPassOrder()
{
    if (m_passDepth == 0 || m_passCopied)
        return;
    // The copy starts after the running action, which the pass no longer finds before its next
    // place.
    m_passRunning = m_passNext > 0 ? m_actions[m_passNext - 1] : nullptr;
    m_pass.Clear();
    for (u32 i = m_passNext; i < m_passEnd; ++i)
        m_pass.PushBack(m_actions[i]);
    m_passEnd -= m_passNext;
    m_passNext = 0;
    m_passCopied = true;
    m_passMoved = true;
}

void ActionList::AddAction(Action* action)
{
    if (action->m_listIndex != -1) {
        LF_ERROR("The action is in a list already (at %i); it is not added again.", action->m_listIndex);
        return;
    }
    IntrusiveAppend(m_actions, action);
    // The array may have moved under a pass that runs it.
    if (m_passDepth > 0)
        m_passMoved = true;
}

void ActionList::Clear()
{
    KeepPassOrder();
    if (m_passDepth > 0) {
        for (Action* action : m_actions) {
            action->m_listIndex = Action::ClearedIndex;
            m_cleared.PushBack(action);
        }
        m_actions.Clear();
        // Every action the outermost pass had still to run is cleared.
        m_passEnd = m_passNext;
        m_passMoved = true;
        return;
    }
    // A destructor may add to the list; what it adds goes with the next Clear.
    Array<Action*> doomed(std::move(m_actions));
    for (Action* action : doomed)
        delete action;
}

bool ActionList::RunAction(Action& action, float dt, bool* deleted)
{
    RefVariant step = RefVariant::Of(dt);
    RefVariant self = RefVariant::Of(*this);
    UpdateArguments arguments(step, self);
    return Run(action, arguments, deleted);
}

void ActionList::Remove(Action* action)
{
    KeepPassOrder();
    if (m_passDepth > 0 && action != PassRunning())
        ForgetInPass(action);
    IntrusiveRemove(m_actions, action);
}

Action* ActionList::PassRunning() const
{
    if (m_passNext == 0)
        return m_passRunning;
    return m_passCopied ? m_pass[m_passNext - 1] : m_actions[m_passNext - 1];
}

void ActionList::ForgetInPass(Action* action)
{
    for (u32 i = m_passNext; i < m_passEnd; ++i) {
        if (m_pass[i] == action)
            m_pass[i] = nullptr;
    }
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
