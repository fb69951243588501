#include "Gameplay/Action.h"

#include "Gameplay/ActionList.h"
#include "Gameplay/TriggerFunction.h"
#include "Meta/MetaNotPOD.h"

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

Action::Action()
    : m_condition(&AlwaysTrue), m_start(&TriggerNothing), m_update(&TriggerNothing), m_end(&TriggerNothing)
{
}

bool Action::TestCondition()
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
    Variant result;
    m_start.Call0(result);
}

void Action::CallUpdate(float dt, ActionList& list)
{
    Variant result;
    m_update.Call2(result, RefVariant::Of(dt), RefVariant::Of(list));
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
