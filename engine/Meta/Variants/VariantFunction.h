#pragma once
// The engine's type-erased callable. Every callable has one calling form: a result Variant and a
// null-terminated array of RefVariant pointers. A VariantFunction is either a plain function of
// that form or a reference-counted closure that carries captured state; the templates below
// generate the functions that unpack the arguments and call bound code, and, for closures whose
// parameters all take values or look at their slots without changing them, the direct way a
// message send uses (VariantDirectCall).
#include "Containers/Range.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

#include <cstddef>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Orlavane {

using VariantFunctionPtr = void (*)(Variant& result, RefVariant** args);

// The way round the slots for a closure whose parameters all take values of known types or the
// slots themselves, unchanged, used by a caller that calls many closures with one argument array
// and wants no results (a message send). The caller keeps a place of PlaceSize bytes per closure,
// which place fills from the closure's state: a copy of the state where it is a few plain bytes
// that no call changes, else its address. fits tells whether slots 1.. hold exactly the
// parameters' types, non-null (any slot, for a parameter taking a RefVariant), and gathers their
// values; call runs the bound code from the place with gathered values and drops its result;
// fitsThenCall does both, calling only when the slots fit. Bindings of the same value types share
// fits, so a caller that saw it succeed need not ask again while the array is unchanged.
struct VariantDirectCall {
    static constexpr std::size_t PlaceSize = 24;

    bool (*fits)(RefVariant** args, void** values);
    void (*place)(void* place, void* state);
    void (*call)(const void* place, void* const* values);
    bool (*fitsThenCall)(const void* place, RefVariant** args, void** values);
};

// The type of a closure's captured state as its self reference gives it.
struct GenericLambda {
    u8 unused;
};
LF_META_DECLARE(GenericLambda)

// One heap block: the header below, then the captured state at StateOffset.
struct VariantClosure {
    static constexpr std::size_t StateOffset = 48;

    i32 m_count;
    // Refers to the captured state, typed "GenericLambda"; a call passes it in slot 0.
    RefVariant m_self;
    VariantFunctionPtr m_invoker;
    void (*m_destroyState)(void* state);
    // Null for bindings that must see the slots themselves.
    const VariantDirectCall* m_direct;

    void* State() { return reinterpret_cast<unsigned char*>(this) + StateOffset; }
};
static_assert(sizeof(VariantClosure) <= VariantClosure::StateOffset, "the state follows the closure header");

class VariantFunction {
public:
    static constexpr std::size_t ArgumentSlots = 7;

    VariantFunction() = default;
    // A plain function; it receives its arguments from slot 0.
    VariantFunction(VariantFunctionPtr function) : m_target(reinterpret_cast<void*>(function)) {}
    VariantFunction(const VariantFunction& other);
    VariantFunction& operator=(const VariantFunction& other)
    {
        Assign(other);
        return *this;
    }
    ~VariantFunction() { Release(); }

    // A closure capturing one pointer; invoker finds it through BoundPointer.
    static VariantFunction BindPointer(void* value, VariantFunctionPtr invoker);
    // A closure capturing object, calling function (object, arguments...).
    template <auto Function, typename T>
    static VariantFunction BindPointer(T* object);
    // A closure calling object->method (arguments...).
    template <typename C, typename R, typename... P>
    static VariantFunction BindMember(C* object, R (C::*method)(P...));
    template <typename C, typename R, typename... P>
    static VariantFunction BindMember(C* object, R (C::*method)(P...) const);
    // A closure holding a copy of a (non-generic) lambda, called with the arguments.
    template <typename F>
    static VariantFunction BindLambda(F lambda);
    // A plain function calling Method on the object in slot 0 with the arguments after it.
    template <auto Method>
    static VariantFunction FromMethod();
    // A plain function calling Function with the arguments from slot 0 on.
    template <auto Function>
    static VariantFunction FromFunction();

    // The pointer a BindPointer closure captured, from the self reference in args slot 0.
    template <typename T = void>
    static T* BoundPointer(RefVariant** args)
    {
        return static_cast<T*>(*static_cast<void**>(args[0]->m_data));
    }

    void Assign(const VariantFunction& other);
    // Drops this reference; the last one destroys the closure's state and frees it.
    void Release();

    // Calls with zero to six arguments: a closure's self reference goes in slot 0, the
    // arguments after it, a null after them. The function's result replaces result's value.
    // Up to five arguments always fit, so those calls are made in place.
    void Call0(Variant& result) const
    {
        RefVariant* slots[] = {SelfSlot(), nullptr};
        CallInPlace(result, slots);
    }
    void Call1(Variant& result, const RefVariant& a1) const
    {
        RefVariant* slots[] = {SelfSlot(), Slot(a1), nullptr};
        CallInPlace(result, slots);
    }
    void Call2(Variant& result, const RefVariant& a1, const RefVariant& a2) const
    {
        RefVariant* slots[] = {SelfSlot(), Slot(a1), Slot(a2), nullptr};
        CallInPlace(result, slots);
    }
    void Call3(Variant& result, const RefVariant& a1, const RefVariant& a2, const RefVariant& a3) const
    {
        RefVariant* slots[] = {SelfSlot(), Slot(a1), Slot(a2), Slot(a3), nullptr};
        CallInPlace(result, slots);
    }
    void Call4(
        Variant& result, const RefVariant& a1, const RefVariant& a2, const RefVariant& a3, const RefVariant& a4) const
    {
        RefVariant* slots[] = {SelfSlot(), Slot(a1), Slot(a2), Slot(a3), Slot(a4), nullptr};
        CallInPlace(result, slots);
    }
    void Call5(Variant& result, const RefVariant& a1, const RefVariant& a2, const RefVariant& a3, const RefVariant& a4,
        const RefVariant& a5) const
    {
        RefVariant* slots[] = {SelfSlot(), Slot(a1), Slot(a2), Slot(a3), Slot(a4), Slot(a5), nullptr};
        CallInPlace(result, slots);
    }
    void Call6(Variant& result, const RefVariant& a1, const RefVariant& a2, const RefVariant& a3, const RefVariant& a4,
        const RefVariant& a5, const RefVariant& a6) const;
    // Calls with references to the values of arguments; more than six report and call nothing.
    void Call(Variant& result, RangeImpl<Variant> arguments) const;
    // Calls the target with an argument array the caller prepared (slot 0 included).
    void Invoke(Variant& result, RefVariant** args) const;

    bool Empty() const { return m_target == nullptr; }
    bool IsClosure() const { return m_owns; }
    VariantClosure* GetClosure() const { return m_owns ? static_cast<VariantClosure*>(m_target) : nullptr; }
    VariantFunctionPtr GetPlainFunction() const
    {
        return m_owns ? nullptr : reinterpret_cast<VariantFunctionPtr>(m_target);
    }

private:
    // A closure with count 1 and room for stateSize bytes of state.
    static VariantFunction NewClosure(std::size_t stateSize, VariantFunctionPtr invoker, void (*destroyState)(void*),
        const VariantDirectCall* direct = nullptr);
    // BindMember for a method of either constness, with the parameters P.
    template <typename C, typename Method, typename... P>
    static VariantFunction BindMethod(C* object, Method method);
    void CallWith(Variant& result, const RefVariant* const* arguments, std::size_t count) const;
    RefVariant* SelfSlot() const { return m_owns ? &GetClosure()->m_self : nullptr; }
    static RefVariant* Slot(const RefVariant& argument) { return const_cast<RefVariant*>(&argument); }
    // slots[0] is the self reference's place; a plain function's arguments start at slots[1].
    // An empty result holds no value an argument could refer to, so the function writes it
    // directly; a full one is replaced through a temporary, as an argument may refer to it.
    void CallInPlace(Variant& result, RefVariant** slots) const
    {
        if (result.Empty()) [[likely]] {
            CallInto(result, slots);
            return;
        }
        Variant temporary;
        CallInto(temporary, slots);
        result.Destroy();
        if (!temporary.Empty())
            Variant::Move(temporary, &result);
    }
    void CallInto(Variant& result, RefVariant** slots) const
    {
        if (m_owns)
            GetClosure()->m_invoker(result, slots);
        else if (m_target)
            GetPlainFunction()(result, slots + 1);
    }

    void* m_target = nullptr;
    bool m_owns = false;
};

LF_META_DECLARE(VariantFunction)

namespace VariantBinding {

// Reports the argument mismatch of a binding that needs parameters 1 to count.
void ReportMissingArguments(std::size_t count);

// How many slots of args hold arguments (the slots before the first null, at most seven).
inline std::size_t PresentSlots(RefVariant** args)
{
    std::size_t count = 0;
    while (count < VariantFunction::ArgumentSlots && args[count])
        ++count;
    return count;
}

// The slot's value seen as Value (a RefVariant parameter takes the slot itself); null for a
// missing argument or one that does not convert.
template <typename Value>
Value* SlotAs(RefVariant* slot)
{
    if constexpr (std::is_same_v<Value, RefVariant>)
        return slot;
    else
        return slot ? slot->As<Value>() : nullptr;
}

// One argument converted to the parameter's type, built in place (it may point at itself).
// A missing argument, or one that does not convert, gives the parameter a default value.
template <typename P>
class Argument {
    using Value = std::remove_cvref_t<P>;

public:
    explicit Argument(RefVariant* slot) : m_pointer(SlotAs<Value>(slot))
    {
        if (!m_pointer)
            m_pointer = &m_fallback.emplace();
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    P Get() { return static_cast<P>(*m_pointer); }

private:
    Value* m_pointer = nullptr;
    std::optional<Value> m_fallback;
};

// Pointer parameters receive null for a missing argument or one that does not convert.
template <typename P>
class Argument<P*> {
    using Value = std::remove_cv_t<P>;

public:
    explicit Argument(RefVariant* slot) : m_pointer(SlotAs<Value>(slot)) {}
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    P* Get() { return m_pointer; }

private:
    Value* m_pointer = nullptr;
};

// Calls function with the arguments from slots First.. (converted), storing its result. F is a
// reference to a bound lambda, or a small forwarding lambda passed by value (so that the quick
// way keeps it in registers).
template <std::size_t First, typename F, typename... P, std::size_t... I>
__attribute__((noinline, cold)) void CallConverting(
    Variant& result, RefVariant** args, F function, std::index_sequence<I...>)
{
    std::size_t present = PresentSlots(args);
    constexpr std::size_t needed = First + sizeof...(P);
    if constexpr (needed > 1) {
        if (present < needed)
            ReportMissingArguments(needed - 1);
    }
    // Slots past the terminating null are never read.
    std::tuple<Argument<P>...> arguments{static_cast<RefVariant*>(First + I < present ? args[First + I] : nullptr)...};
    using R = decltype(function(std::get<I>(arguments).Get()...));
    if constexpr (std::is_void_v<R>) {
        function(std::get<I>(arguments).Get()...);
    } else {
        result.Set(function(std::get<I>(arguments).Get()...));
    }
}

// How a parameter takes an argument of exactly its own type: Value is what the slot must hold.
// A value parameter needs a value; a pointer parameter passes a null reference on as null.
template <typename P>
struct Exact {
    using Value = std::remove_cvref_t<P>;
    static constexpr bool NeedsValue = true;
    static P Pass(Value* value) { return static_cast<P>(*value); }
};
template <typename P>
struct Exact<P*> {
    using Value = std::remove_cv_t<P>;
    static constexpr bool NeedsValue = false;
    static P* Pass(Value* value) { return value; }
};

// Whether the slot holds exactly P's Value (a RefVariant parameter takes any slot); its value
// goes to value.
template <typename P>
bool ExactSlot(RefVariant* slot, typename Exact<P>::Value*& value)
{
    using Value = typename Exact<P>::Value;
    if (!slot)
        return false;
    if constexpr (std::is_same_v<Value, RefVariant>) {
        value = slot;
        return true;
    } else {
        MetaData* known = t_metaRecord<Value>.load(std::memory_order_acquire);
        if (slot->m_type != known || !known)
            return false;
        value = static_cast<Value*>(slot->m_data);
        return !Exact<P>::NeedsValue || value;
    }
}

// Calls function with the arguments from slots First.., storing its result. Arguments that are
// all present and of their parameters' own types are passed straight on; anything else (a
// missing argument, a conversion, a report) goes the converting way.
template <std::size_t First, typename F, typename... P, std::size_t... I>
void CallWithSlots(Variant& result, RefVariant** args, F function, std::index_sequence<I...> order)
{
    std::tuple<typename Exact<P>::Value*...> values;
    // In slot order, stopping at the first miss: slots past a terminating null are never read.
    if ((true && ... && ExactSlot<P>(args[First + I], std::get<I>(values)))) [[likely]] {
        using R = decltype(function(Exact<P>::Pass(std::get<I>(values))...));
        if constexpr (std::is_void_v<R>)
            function(Exact<P>::Pass(std::get<I>(values))...);
        else
            result.Set(function(Exact<P>::Pass(std::get<I>(values))...));
        return;
    }
    CallConverting<First, F, P...>(result, args, function, order);
}

template <typename F>
struct Signature : Signature<decltype(&F::operator())> {
};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...)> {
    template <template <typename...> class T>
    using Apply = T<P...>;
    static constexpr bool Const = false;
};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) const> {
    template <template <typename...> class T>
    using Apply = T<P...>;
    static constexpr bool Const = true;
};

// Whether a direct caller's place holds a copy of a state of type State (one that calls never
// change) rather than its address.
template <typename State, bool Unchanging>
constexpr bool CopiesState = Unchanging&& std::is_trivially_copyable_v<State>&& std::is_trivially_destructible_v<
                                 State> && sizeof(State) <= VariantDirectCall::PlaceSize
    && alignof(State) <= alignof(void*);

template <typename State, bool Copied>
void PlaceState(void* place, void* state)
{
    if constexpr (Copied)
        new (place) State(*static_cast<const State*>(state));
    else
        *static_cast<State**>(place) = static_cast<State*>(state);
}

template <typename State, bool Copied>
State& PlacedState(const void* place)
{
    if constexpr (Copied)
        return *std::launder(static_cast<State*>(const_cast<void*>(place)));
    else
        return **static_cast<State* const*>(place);
}

// Whether the slot holds a value of exactly Value's type; its address goes to value. A RefVariant
// takes any slot, and its value is the slot itself.
template <typename Value>
bool GatherExact(RefVariant* slot, void*& value)
{
    if (!slot)
        return false;
    if constexpr (std::is_same_v<Value, RefVariant>) {
        value = slot;
        return true;
    } else {
        MetaData* known = t_metaRecord<Value>.load(std::memory_order_acquire);
        if (slot->m_type != known || !known || !slot->m_data)
            return false;
        value = slot->m_data;
        return true;
    }
}

template <typename... Value, std::size_t... I>
bool GatherAllExact(RefVariant** args, void** values, std::index_sequence<I...>)
{
    // In slot order, stopping at the first miss: slots past a terminating null are never read.
    return (true && ... && GatherExact<Value>(args[1 + I], values[I]));
}

// VariantDirectCall::fits for parameters taking these value types.
template <typename... Value>
bool FitsExactly(RefVariant** args, void** values)
{
    return GatherAllExact<Value...>(args, values, std::index_sequence_for<Value...>());
}

// Whether the direct way may pass a parameter on. A RefVariant parameter is given the slot itself:
// only one that cannot change it (a const reference or a copy), since records that share a fits
// check take the gathered values without looking at the slots again.
template <typename P>
constexpr bool PassedDirectly()
{
    if constexpr (!std::is_same_v<typename Exact<P>::Value, RefVariant>)
        return true;
    else if constexpr (!std::is_same_v<std::remove_cvref_t<P>, RefVariant>)
        return false; // a pointer to the slot
    else
        return std::is_const_v<std::remove_reference_t<P>> || !std::is_reference_v<P>;
}

template <typename... P>
struct Parameters {
    static constexpr std::size_t Count = sizeof...(P);
    static constexpr bool Direct = (true && ... && PassedDirectly<P>());

    template <std::size_t First, typename F>
    static void Call(Variant& result, RefVariant** args, F&& function)
    {
        CallWithSlots<First, F, P...>(result, args, std::forward<F>(function), std::index_sequence_for<P...>());
    }
    // Calls function with values that FitsExactly of these parameters gathered; its result is
    // dropped.
    template <typename F>
    static void CallDirect(void* const* values, F&& function)
    {
        CallGathered(values, function, std::index_sequence_for<P...>());
    }
    static constexpr auto Fits = &FitsExactly<typename Exact<P>::Value...>;
    // The direct way of a binding with a state of type State (copied when Copied) whose
    // Bound{} (place, values) calls it; null where a parameter needs its slot.
    template <typename State, bool Copied, typename Bound>
    static constexpr const VariantDirectCall* DirectWay()
    {
        if constexpr (Direct)
            return &DirectCall<State, Copied, Bound>;
        else
            return nullptr;
    }

private:
    template <typename State, bool Copied, typename Bound>
    static constexpr VariantDirectCall DirectCall{
        Fits, &PlaceState<State, Copied>, +Bound{}, [](const void* place, RefVariant** args, void** values) {
            if (!Fits(args, values))
                return false;
            Bound{}(place, values);
            return true;
        }};

    template <typename F, std::size_t... I>
    static void CallGathered(void* const* values, F& function, std::index_sequence<I...>)
    {
        static_cast<void>(function(Exact<P>::Pass(static_cast<typename Exact<P>::Value*>(values[I]))...));
    }
};

template <typename C, typename Method>
struct MemberState {
    C* object;
    Method method;
};

template <auto Function>
struct FunctionTraits;
template <typename R, typename... P, R (*Function)(P...)>
struct FunctionTraits<Function> {
    using Params = Parameters<P...>;
};

template <auto Method>
struct MethodTraits;
template <typename C, typename R, typename... P, R (C::*Method)(P...)>
struct MethodTraits<Method> {
    using Class = C;
    using Params = Parameters<P...>;
};
template <typename C, typename R, typename... P, R (C::*Method)(P...) const>
struct MethodTraits<Method> {
    using Class = C;
    using Params = Parameters<P...>;
};

template <auto Function>
struct PointerTraits;
template <typename R, typename T, typename... P, R (*Function)(T*, P...)>
struct PointerTraits<Function> {
    using Params = Parameters<P...>;
};

}

template <auto Function, typename T>
VariantFunction VariantFunction::BindPointer(T* object)
{
    using Params = typename VariantBinding::PointerTraits<Function>::Params;
    static_assert(Params::Count <= 5, "bound functions take at most five arguments");
    // The state is the pointer, as BoundPointer reads it; the direct way keeps a copy of it.
    constexpr auto call = [](const void* place, void* const* values) {
        T* bound = static_cast<T*>(VariantBinding::PlacedState<void*, true>(place));
        Params::CallDirect(
            values, [bound](auto&&... values) { return Function(bound, std::forward<decltype(values)>(values)...); });
    };
    VariantFunction function = NewClosure(
        sizeof(void*),
        [](Variant& result, RefVariant** args) {
            T* bound = BoundPointer<T>(args);
            Params::template Call<1>(result, args,
                [bound](auto&&... values) { return Function(bound, std::forward<decltype(values)>(values)...); });
        },
        [](void*) {}, Params::template DirectWay<void*, true, decltype(call)>());
    *static_cast<void**>(function.GetClosure()->State()) = const_cast<void*>(static_cast<const void*>(object));
    return function;
}

template <typename C, typename Method, typename... P>
VariantFunction VariantFunction::BindMethod(C* object, Method method)
{
    static_assert(sizeof...(P) <= 5, "bound functions take at most five arguments");
    using State = VariantBinding::MemberState<C, Method>;
    using Params = VariantBinding::Parameters<P...>;
    constexpr bool copied = VariantBinding::CopiesState<State, true>;
    constexpr auto call = [](const void* place, void* const* values) {
        const State& state = VariantBinding::PlacedState<State, copied>(place);
        Params::CallDirect(values, [&state](auto&&... values) {
            return (state.object->*state.method)(std::forward<decltype(values)>(values)...);
        });
    };
    VariantFunction function = NewClosure(
        sizeof(State),
        [](Variant& result, RefVariant** args) {
            State* state = static_cast<State*>(args[0]->m_data);
            Params::template Call<1>(result, args, [state](auto&&... values) {
                return (state->object->*state->method)(std::forward<decltype(values)>(values)...);
            });
        },
        [](void*) {}, Params::template DirectWay<State, copied, decltype(call)>());
    new (function.GetClosure()->State()) State{object, method};
    return function;
}

template <typename C, typename R, typename... P>
VariantFunction VariantFunction::BindMember(C* object, R (C::*method)(P...))
{
    return BindMethod<C, R (C::*)(P...), P...>(object, method);
}

template <typename C, typename R, typename... P>
VariantFunction VariantFunction::BindMember(C* object, R (C::*method)(P...) const)
{
    return BindMethod<C, R (C::*)(P...) const, P...>(object, method);
}

template <typename F>
VariantFunction VariantFunction::BindLambda(F lambda)
{
    using Params = typename VariantBinding::Signature<F>::template Apply<VariantBinding::Parameters>;
    static_assert(Params::Count <= 5, "bound functions take at most five arguments");
    static_assert(alignof(F) <= 16, "closure state is 16-byte aligned");
    // A lambda whose call cannot change its captures may run on a copy of them.
    constexpr bool copied = VariantBinding::CopiesState<F, VariantBinding::Signature<F>::Const>;
    constexpr auto call = [](const void* place, void* const* values) {
        Params::CallDirect(values, VariantBinding::PlacedState<F, copied>(place));
    };
    VariantFunction function = NewClosure(
        sizeof(F),
        [](Variant& result, RefVariant** args) {
            F* state = static_cast<F*>(args[0]->m_data);
            Params::template Call<1>(result, args, *state);
        },
        [](void* state) { static_cast<F*>(state)->~F(); }, Params::template DirectWay<F, copied, decltype(call)>());
    new (function.GetClosure()->State()) F(std::move(lambda));
    return function;
}

template <auto Method>
VariantFunction VariantFunction::FromMethod()
{
    using Traits = VariantBinding::MethodTraits<Method>;
    using C = typename Traits::Class;
    static_assert(Traits::Params::Count <= 5, "bound functions take at most five arguments");
    return VariantFunction([](Variant& result, RefVariant** args) {
        // The object takes slot 0; without it there is nothing to call.
        C* object = args[0] ? args[0]->template As<C>() : nullptr;
        if (!object) {
            if (!args[0] && Traits::Params::Count > 0)
                VariantBinding::ReportMissingArguments(Traits::Params::Count);
            return;
        }
        Traits::Params::template Call<1>(result, args,
            [object](auto&&... values) { return (object->*Method)(std::forward<decltype(values)>(values)...); });
    });
}

template <auto Function>
VariantFunction VariantFunction::FromFunction()
{
    using Params = typename VariantBinding::FunctionTraits<Function>::Params;
    static_assert(Params::Count <= 6, "plain functions take at most six arguments");
    return VariantFunction([](Variant& result, RefVariant** args) {
        Params::template Call<0>(
            result, args, [](auto&&... values) { return Function(std::forward<decltype(values)>(values)...); });
    });
}

}
