#pragma once
// The timed actions of an object. The list owns every action handed to it (by ActionList::
// AddAction or by sending the object "AddAction" with the action) and runs each once per frame
// from its update; it deletes them when they end with auto delete set, and all of them when it
// is cleared or its object is destroyed. Main thread only.
#include "Containers/Array.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/GameplayUpdateBase.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

class ActionList : public GameplayUpdateBase {
public:
    LF_OBJECT(ActionList)

    ActionList() = default;
    // A copy starts empty: actions have one owner.
    ActionList(const ActionList& other) : GameplayUpdateBase(other) {}
    ActionList& operator=(const ActionList& other);
    // Deletes what is still held.
    ~ActionList() override;

    // The owner listens to its own "AddAction".
    void OnInitialize(GameObject* space, Engine* engine) override;
    void OnUninitialize(GameObject* space, Engine* engine) override;

    // One pass: every action held when the pass begins, in array order (actions added during
    // the pass wait for the next one; an action that ends and deletes itself is not run again).
    void Update(float dt) override;

    // Takes ownership and appends. An action that is in a list already is reported and left
    // where it is.
    void AddAction(Action* action);
    // Deletes every action in array order without running its end. During a pass the array is
    // emptied at once and the cleared actions are deleted when the pass ends.
    void Clear();
    // One step of action against this list: returns whether its update ran. deleted, when given,
    // tells whether the action ended and deleted itself.
    bool RunAction(Action& action, float dt, bool* deleted = nullptr);
    // Takes action out of the array (the last one fills its place); an action not in the array is
    // left alone.
    void Remove(Action* action);

    const Array<Action*>& GetActions() const { return m_actions; }

private:
    // RunAction with the step and this list already as arguments, once for a whole pass.
    bool Run(Action& action, UpdateArguments& arguments, bool* deleted);
    // Before the array changes during the outermost pass: the actions it has still to run are
    // copied, in their order, and the pass goes on over the copy.
    void KeepPassOrder();
    // The action the outermost pass runs (or ran last): the one before its next place, until a
    // copy starts after it.
    Action* PassRunning() const;
    // An action removed during a pass, other than the one running, is about to be deleted: the
    // pass must not reach it.
    void ForgetInPass(Action* action);
    void DeleteCleared();

    Array<Action*> m_actions;
    // The outermost pass runs the array itself, positions next to end, until something changes
    // the array; then it runs the copy in m_pass.
    Array<Action*> m_pass;
    bool m_passCopied = false;
    // Set when the pass's array, next or end changed while an action ran (a copy was made, or an
    // append may have moved the array).
    bool m_passMoved = false;
    u32 m_passNext = 0;
    u32 m_passEnd = 0;
    // The action that ran when the pass's copy was made.
    Action* m_passRunning = nullptr;
    // The actions a Clear during a pass left for its end.
    Array<Action*> m_cleared;
    u32 m_passDepth = 0;
};

LF_META_DECLARE(ActionList)

// Sends object "AddAction" with action, as any code without the list at hand does; without an
// ActionList to hear it the action is not run.
void SendAddAction(GameObject* object, Action* action);

}
