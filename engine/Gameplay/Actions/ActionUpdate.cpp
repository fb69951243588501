#include "Gameplay/Actions/ActionUpdate.h"

namespace Orlavane {

ActionUpdate& ActionUpdate::operator=(const VariantFunction& function)
{
    m_function = function;
    m_fits = &FitsNever;
    m_call = nullptr;
    VariantClosure* closure = m_function.GetClosure();
    if (const VariantDirectCall* direct = closure ? closure->m_direct : nullptr) {
        direct->place(m_place, closure->State());
        m_fits = direct->fits;
        m_call = direct->call;
    }
    return *this;
}

bool ActionUpdate::FitsNever(RefVariant**, void**)
{
    return false;
}

void ActionUpdate::CallOtherwise(UpdateArguments& arguments)
{
    if (m_call && Fit(arguments)) {
        m_call(m_place, arguments.values);
        return;
    }
    if (m_function.GetPlainFunction() != &TriggerNothing)
        CallThroughSlots(arguments);
}

// A plain function, a closure that must see the slots, or arguments of other types than its
// parameters take: the calling form of every callable.
void ActionUpdate::CallThroughSlots(UpdateArguments& arguments)
{
    Variant result;
    m_function.Call2(result, *arguments.slots[1], *arguments.slots[2]);
}

}
