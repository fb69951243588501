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

Action::Action()
    : m_condition(&AlwaysHolds), m_update(&TriggerNothing), m_start(&TriggerNothing), m_end(&TriggerNothing)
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

// A closure whose parameters take the step and the list as values is called the direct way, as
// a message send calls it, without unpacking the slots; its result would be dropped either way.
void Action::CallUpdateFunction(UpdateArguments& arguments)
{
    VariantClosure* closure = m_update.GetClosure();
    if (const VariantDirectCall* direct = closure ? closure->m_direct : nullptr) {
        if (direct->fits == arguments.fitted || direct->fits(arguments.slots, arguments.values)) {
            arguments.fitted = direct->fits;
            alignas(void*) unsigned char place[VariantDirectCall::PlaceSize];
            direct->place(place, closure->State());
            direct->call(place, arguments.values);
            return;
        }
    }
    Variant result;
    m_update.Call2(result, *arguments.slots[1], *arguments.slots[2]);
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
