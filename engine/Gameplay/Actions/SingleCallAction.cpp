#include "Gameplay/Actions/SingleCallAction.h"

#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Actions/ActionList.h"

namespace Orlavane {

namespace {

// The clock of the list's space, or of its object when that is a space; null, reported, without
// one.
TimeSpace* ClockOf(ActionList& list)
{
    GameObject* owner = list.GetOwner();
    GameObject* holder = owner ? (owner->GetSpace() ? owner->GetSpace() : owner) : nullptr;
    if (holder && holder->Has<TimeSpace>())
        return holder->Get<TimeSpace>();
    LF_ERROR("No TimeSpace or Parent TimeSpace in this ActionList.");
    return nullptr;
}

struct Bound {
    SingleCallAction* action;
    ActionList* list;
};

}

SingleCallAction::SingleCallAction(const VariantFunction& function, ActionList& list)
{
    m_autoDelete = true;
    m_start = function;
    if (TimeSpace* clock = ClockOf(list))
        m_startTime = static_cast<float>(clock->GetTime());
    m_condition = VariantFunction::BindLambda([bound = Bound{this, &list}]() {
        SingleCallAction& action = *bound.action;
        TimeSpace* clock = ClockOf(*bound.list);
        // Without a clock there is no later moment to wait for.
        if (clock && !(clock->GetTime() > static_cast<double>(action.m_startTime)))
            return false;
        bool pending = action.m_pending;
        action.m_pending = false;
        return pending;
    });
}

}
