#pragma once
// An action that runs a queue of actions one after another: each pass it runs the action at its
// cursor and stops there while that action's condition holds; an action whose condition fails is
// passed (ended first when it had started) and the next one gets its turn in the same pass. It
// never ends by itself: once its queue has run out it idles in its list until more is added.
// The queue owns its actions: one that deletes itself when it ends leaves an empty slot, and the
// queue's destruction deletes every action still in it.
#include "Containers/Array.h"
#include "Gameplay/Actions/Action.h"

namespace Orlavane {

class BlockingActions : public Action {
public:
    BlockingActions();
    // Copies share the queued actions; only one of them may own them.
    BlockingActions(const BlockingActions&) = delete;
    BlockingActions& operator=(const BlockingActions&) = delete;
    ~BlockingActions() override;

    // Appends action and makes it the cursor's last; a run-out cursor resumes at it. A looping
    // queue refuses (reports and deletes) an action that deletes itself when it ends.
    void Add(Action* action);
    // After the last action, start again from the first. Refused (reported) while the queue holds
    // an action that deletes itself when it ends.
    void SetLoop(bool loop);
    bool IsLooping() const { return m_loop; }

    const Array<Action*>& GetQueue() const { return m_queue; }
    // Whether every queued action has been passed.
    bool IsRunOut() const { return m_current > m_last; }
    i32 GetCurrent() const { return m_current; }

    // The update it installs: one pass of the queue against the list running it.
    static void Run(BlockingActions* blocking, float dt, ActionList* list);

private:
    Array<Action*> m_queue;
    // The actions not yet passed, first and last inclusive; empty when current is beyond last.
    i32 m_current = 0;
    i32 m_last = -1;
    bool m_loop = false;
};

LF_META_DECLARE(BlockingActions)

}
