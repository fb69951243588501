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

// A closure whose parameters take the step and the list as values is called the direct way, as
// a message send calls it, without unpacking the slots; its result would be dropped either way.
bool CallUpdateDirectly(const VariantFunction& update, const RefVariant& dt, const RefVariant& list)
{
    VariantClosure* closure = update.GetClosure();
    const VariantDirectCall* direct = closure ? closure->m_direct : nullptr;
    if (!direct)
        return false;
    RefVariant* slots[] = {nullptr, const_cast<RefVariant*>(&dt), const_cast<RefVariant*>(&list), nullptr};
    void* values[VariantFunction::ArgumentSlots];
    alignas(void*) unsigned char place[VariantDirectCall::PlaceSize];
    direct->place(place, closure->State());
    return direct->fitsThenCall(place, slots, values);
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
    if (m_update.GetPlainFunction() == &TriggerNothing || CallUpdateDirectly(m_update, dt, list))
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
