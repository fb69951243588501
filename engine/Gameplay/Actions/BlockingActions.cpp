#include "Gameplay/Actions/BlockingActions.h"

#include "Containers/ReportError.h"
#include "Gameplay/Actions/ActionList.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterBlockingActionsMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<BlockingActions>);
}

}

LF_META_DEFINE(BlockingActions, "BlockingActions", RegisterBlockingActionsMeta)

BlockingActions::BlockingActions()
{
    m_update = VariantFunction::BindPointer<&BlockingActions::Run>(this);
}

BlockingActions::~BlockingActions()
{
    for (Action* action : m_queue)
        delete action;
}

void BlockingActions::Add(Action* action)
{
    if (m_loop && action->m_autoDelete) {
        LF_ERROR("A looping queue cannot hold an action that deletes itself when it ends; it is dropped.");
        delete action;
        return;
    }
    bool runOut = IsRunOut();
    m_queue.PushBack(action);
    m_last = static_cast<i32>(m_queue.Size()) - 1;
    if (runOut)
        m_current = m_last;
}

void BlockingActions::SetLoop(bool loop)
{
    if (loop) {
        for (Action* action : m_queue) {
            if (action && action->m_autoDelete) {
                LF_ERROR("A queue holding actions that delete themselves when they end cannot loop.");
                return;
            }
        }
    }
    m_loop = loop;
}

void BlockingActions::Run(BlockingActions* blocking, float dt, ActionList* list)
{
    // A looping queue in which no condition holds stops after one idle round.
    if (!list)
        return;
    std::size_t passed = 0;
    while (!blocking->IsRunOut()) {
        // The queue may grow while an action runs, so the slot is found again afterwards.
        std::size_t position = static_cast<std::size_t>(blocking->m_current);
        if (Action* action = blocking->m_queue[position]) {
            bool deleted = false;
            if (list->RunAction(*action, dt, &deleted))
                return;
            if (deleted)
                blocking->m_queue[position] = nullptr;
        }
        ++blocking->m_current;
        if (blocking->IsRunOut() && blocking->m_loop)
            blocking->m_current = 0;
        if (++passed >= blocking->m_queue.Size() && blocking->m_loop)
            return;
    }
}

}
