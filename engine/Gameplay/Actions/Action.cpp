#include "Gameplay/Actions/Action.h"

#include "Gameplay/Actions/ActionList.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterActionMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Action>);
}

}

LF_META_DEFINE(Action, "Action", RegisterActionMeta)

Action::Action() : m_condition(&AlwaysHolds), m_start(&TriggerNothing), m_end(&TriggerNothing)
{
}

void Action::AlwaysHolds(Variant& result, RefVariant**)
{
    result.Set(true);
}

bool Action::CallCondition()
{
    Variant result;
    m_condition.Call0(result);
    if (result.Empty())
        return false;
    bool* holds = result.Get<bool>();
    return holds && *holds;
}

void Action::CallStart()
{
    if (m_start.GetPlainFunction() == &TriggerNothing)
        return;
    Variant result;
    m_start.Call0(result);
}

bool Action::Finish(ActionList& list)
{
    if (!m_started)
        return false;
    m_started = false;
    Variant result;
    m_end.Call1(result, RefVariant::Of(list));
    // A list cleared during its pass deletes the action itself when the pass ends.
    if (!m_autoDelete || m_listIndex == ClearedIndex)
        return false;
    list.Remove(this);
    delete this;
    return true;
}

}
