#include "Gameplay/Actions/Action.h"

#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void AlwaysTrue(Variant& result, RefVariant**)
{
    result.Set(true);
}

void RegisterActionMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Action>);
}

}

LF_META_DEFINE(Action, "Action", RegisterActionMeta)

Action::Action() : m_condition(&AlwaysTrue), m_start(&TriggerNothing), m_update(&TriggerNothing), m_end(&TriggerNothing)
{
}

// The callables an action leaves at their defaults are known without calling them.
bool Action::TestCondition()
{
    if (m_condition.GetPlainFunction() == &AlwaysTrue)
        return true;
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

void Action::CallUpdate(const RefVariant& dt, const RefVariant& list)
{
    if (m_update.GetPlainFunction() == &TriggerNothing)
        return;
    Variant result;
    m_update.Call2(result, dt, list);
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
