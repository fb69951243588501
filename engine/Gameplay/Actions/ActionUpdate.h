#pragma once
// The update of an action: a VariantFunction called with the step and the running list, whose
// direct way (when it has one) is taken apart once, when the function is set. A pass then calls it
// from the action's own bytes, without reaching into the closure to learn how, which would cost a
// chain of dependent loads through a second heap block per action. Copies share the closure, so a
// copied place that refers to the closure's state stays valid.
#include "Gameplay/Level/TriggerFunction.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

// The step and the running list as one pass hands them to every update, with the values gathered
// from them by the last direct way that took them: bindings of the same value types share that
// test, so a pass makes it once per kind of binding instead of once per action.
struct UpdateArguments {
    UpdateArguments(const RefVariant& dt, const RefVariant& list)
        : slots{nullptr, const_cast<RefVariant*>(&dt), const_cast<RefVariant*>(&list), nullptr}
    {
    }

    RefVariant* slots[4];
    void* values[VariantFunction::ArgumentSlots] = {};
    bool (*fitted)(RefVariant** args, void** values) = nullptr;
};

class ActionUpdate {
public:
    // Does nothing.
    ActionUpdate() : m_function(&TriggerNothing) {}
    ActionUpdate& operator=(const VariantFunction& function);

    const VariantFunction& GetFunction() const { return m_function; }

    void Call(UpdateArguments& arguments)
    {
        // An update without a direct way keeps a check that never succeeds, which no pass has
        // gathered by: one comparison tells the common case.
        if (m_fits == arguments.fitted) [[likely]] {
            m_call(m_place, arguments.values);
            return;
        }
        CallOtherwise(arguments);
    }

private:
    // The first update of its kind in a pass, or one without a direct way.
    void CallOtherwise(UpdateArguments& arguments);
    static bool FitsNever(RefVariant** args, void** values);
    // Gathers the values from the slots when they suit this update's direct way, which the
    // following updates of the same kind then take as they are.
    bool Fit(UpdateArguments& arguments)
    {
        if (!m_fits(arguments.slots, arguments.values))
            return false;
        arguments.fitted = m_fits;
        return true;
    }
    void CallThroughSlots(UpdateArguments& arguments);

    // What a pass reads comes first; the function itself only when it has no direct way. Then
    // m_fits is FitsNever and m_call null.
    bool (*m_fits)(RefVariant** args, void** values) = &FitsNever;
    void (*m_call)(const void* place, void* const* values) = nullptr;
    alignas(void*) unsigned char m_place[VariantDirectCall::PlaceSize] = {};
    VariantFunction m_function;
};

}
