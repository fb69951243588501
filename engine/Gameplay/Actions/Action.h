#pragma once
// Work spread over frames: four callables (a condition, a start, an update, an end) and two flags.
// An ActionList runs its actions once per pass: while the condition holds the action is updated,
// its start running first; on the first pass in which the condition fails after a start its end
// runs, and an auto-delete action then leaves its list and is deleted. Kinds differ by the
// callables they install, never by overriding. Main thread only.
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Gameplay/Actions/ActionUpdate.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Meta/MetaOf.h"
#include "Meta/Variants/VariantFunction.h"

#include <cstddef>
#include <new>

namespace Orlavane {

class ActionList;

// Whether time summed from float steps has come to total. Steps that add up to it exactly fall a
// hair short in floats (ninety steps of 1/60 s make 1.4999993 s), so within a hundred-thousandth
// counts: a timed action ends on the step that completes its time, not one later. A time that is
// no number counts as reached, so nothing waits on it.
inline bool TimeReached(float elapsed, float total)
{
    return !(elapsed < total - total * 1e-5f);
}

class Action : public UnorderedIntrusiveBase {
public:
    // The position of an action that its list has cleared during a pass: it is deleted when the
    // pass ends.
    static constexpr i32 ClearedIndex = -2;

    // A condition that always holds; start, update and end do nothing.
    Action();
    // Copies share the four callables.
    Action(const Action&) = default;
    Action& operator=(const Action&) = default;
    virtual ~Action() = default;

    // Actions live on the heap, each at the start of a cache line: what a pass reads of one (its
    // flags, condition and update) then lies in a single line.
    static void* operator new(std::size_t size) { return ::operator new (size, std::align_val_t{CacheLine}); }
    static void operator delete(void* action) { ::operator delete (action, std::align_val_t{CacheLine}); }
    // Built in place where the reflection system keeps values.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
    static constexpr std::size_t CacheLine = 64;

    // Whether the condition holds now; a result that is no bool counts as false.
    bool TestCondition()
    {
        // The default condition is known without calling it.
        return m_condition.GetPlainFunction() == &AlwaysHolds || CallCondition();
    }
    void CallStart();
    // Calls update with the step and the running list.
    void CallUpdate(UpdateArguments& arguments) { m_update.Call(arguments); }
    // Ends a started action: end runs with list, then an auto-delete action leaves list and is
    // deleted. Returns whether it was deleted; an action that was not started is left alone.
    bool Finish(ActionList& list);

    bool m_started = false;
    bool m_autoDelete = false;
    // Called with no argument; the result is read as a bool. The fields a pass reads for every
    // action (condition and update) come first.
    VariantFunction m_condition;
    // Called with the step (float seconds) and the running list.
    ActionUpdate m_update;
    // Called with no argument.
    VariantFunction m_start;
    // Called with the running list.
    VariantFunction m_end;

private:
    // The default condition: true.
    static void AlwaysHolds(Variant& result, RefVariant** args);
    bool CallCondition();
};

LF_META_DECLARE(Action)

}
