#pragma once
// The rows of the trigger-function table. A row calls its function with the trigger text's pieces
// by position (text as StringRange, numbers as float read from the text) and, when the function
// takes one, the triggering object's handle right after the last piece. Before calling, the row
// checks that every argument its function takes is there and of its kind (a number must be
// finite); a row whose arguments do not fit reports and calls nothing. Arguments past the ones it
// takes are ignored.
#include "Containers/Range.h"
#include "GameObject/GameObjectHandle.h"
#include "Meta/Variants/VariantFunction.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Orlavane {

class Action;
class GameObject;

// The function every row without work shares, and the default of every action's callables.
void TriggerNothing(Variant& result, RefVariant** args);

// Sends object "AddAction" with action. Nothing would own an action that no list hears: without
// the object or its ActionList the action is reported and deleted.
void QueueAction(GameObject* object, Action* action);

namespace TriggerArguments {

// Whether position's argument can be read as the kind; reports it when not.
bool IsText(const RefVariant* slot, std::size_t position);
bool IsNumber(const RefVariant* slot, std::size_t position);
bool IsHandle(const RefVariant* slot, std::size_t position);
void ReportMissing(std::size_t expected, std::size_t given);

template <typename P>
struct Kind;
template <>
struct Kind<StringRange> {
    static bool Fits(const RefVariant* slot, std::size_t position) { return IsText(slot, position); }
    static StringRange Read(const RefVariant* slot) { return slot->ToStringRange(); }
};
template <>
struct Kind<float> {
    static bool Fits(const RefVariant* slot, std::size_t position) { return IsNumber(slot, position); }
    static float Read(const RefVariant* slot) { return static_cast<float>(slot->ToNumber()); }
};
template <>
struct Kind<GameObjectHandle> {
    static bool Fits(const RefVariant* slot, std::size_t position) { return IsHandle(slot, position); }
    static GameObjectHandle Read(const RefVariant* slot) { return *slot->As<GameObjectHandle>(); }
};

template <auto Function>
struct Row;
template <typename... P, void (*Function)(P...)>
struct Row<Function> {
    // The text pieces the function reads: every parameter but the handle.
    static constexpr std::size_t Texts = ((std::is_same_v<P, GameObjectHandle> ? 0 : 1) + ... + 0);

    static void Invoke(Variant&, RefVariant** args) { Call(args, std::index_sequence_for<P...>()); }

    template <std::size_t... I>
    static void Call(RefVariant** args, std::index_sequence<I...>)
    {
        std::size_t present = VariantBinding::PresentSlots(args);
        if (present < sizeof...(P)) {
            ReportMissing(sizeof...(P), present);
            return;
        }
        if ((Kind<P>::Fits(args[I], I) && ...))
            Function(Kind<P>::Read(args[I])...);
    }
};

}

// A row with the number of text pieces its function reads, which the table keeps beside it so a
// trigger text can be checked before it runs.
struct TriggerRowFunction {
    VariantFunction function;
    std::size_t texts = 0;
};

// The table row of a function taking StringRange, float and (last) GameObjectHandle parameters.
template <auto Function>
TriggerRowFunction TriggerRow()
{
    using Row = TriggerArguments::Row<Function>;
    return {VariantFunction(&Row::Invoke), Row::Texts};
}

}
