#include "Meta/Variants/VariantFunction.h"

#include "Containers/Allocation.h"
#include "Containers/FixedArray.h"
#include "Containers/ReportError.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterVariantFunctionMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<VariantFunction>);
}

void RegisterGenericLambdaMeta(MetaData*)
{
}

}

LF_META_DEFINE(VariantFunction, "VariantFunction", RegisterVariantFunctionMeta)
LF_META_DEFINE_POD(GenericLambda, "GenericLambda", RegisterGenericLambdaMeta)

VariantFunction::VariantFunction(const VariantFunction& other) : m_target(other.m_target), m_owns(other.m_owns)
{
    if (m_owns)
        ++GetClosure()->m_count;
}

void VariantFunction::Assign(const VariantFunction& other)
{
    if (this == &other)
        return;
    if (other.m_owns)
        ++other.GetClosure()->m_count;
    Release();
    m_target = other.m_target;
    m_owns = other.m_owns;
}

void VariantFunction::Release()
{
    if (m_owns) {
        VariantClosure* closure = GetClosure();
        if (--closure->m_count == 0) {
            closure->m_destroyState(closure->State());
            AlignedFree(closure);
        }
    }
    m_target = nullptr;
    m_owns = false;
}

VariantFunction VariantFunction::NewClosure(
    std::size_t stateSize, VariantFunctionPtr invoker, void (*destroyState)(void*), const VariantDirectCall* direct)
{
    void* block = AlignedAlloc(VariantClosure::StateOffset + stateSize);
    VariantClosure* closure = new (block) VariantClosure;
    closure->m_count = 1;
    closure->m_self = RefVariant(closure->State(), GetMetaData<GenericLambda>());
    closure->m_invoker = invoker;
    closure->m_destroyState = destroyState;
    closure->m_direct = direct;
    VariantFunction function;
    function.m_target = closure;
    function.m_owns = true;
    return function;
}

VariantFunction VariantFunction::BindPointer(void* value, VariantFunctionPtr invoker)
{
    VariantFunction function = NewClosure(sizeof value, invoker, [](void*) {});
    *static_cast<void**>(function.GetClosure()->State()) = value;
    return function;
}

void VariantFunction::Invoke(Variant& result, RefVariant** args) const
{
    if (m_owns)
        GetClosure()->m_invoker(result, args);
    else if (m_target)
        GetPlainFunction()(result, args);
}

void VariantFunction::CallWith(Variant& result, const RefVariant* const* arguments, std::size_t count) const
{
    FixedArray<RefVariant*, ArgumentSlots> slots{};
    std::size_t index = 0;
    if (m_owns)
        slots[index++] = &GetClosure()->m_self;
    for (std::size_t i = 0; i < count; ++i)
        slots[index++] = const_cast<RefVariant*>(arguments[i]);
    slots[index] = nullptr;
    // A closure called with six arguments needs an eighth slot: the check above reported it,
    // and nothing is called with a list that lost its terminating null.
    if (index >= ArgumentSlots)
        return;
    Variant temporary;
    Invoke(temporary, slots.begin());
    result.Destroy();
    if (!temporary.Empty())
        Variant::Move(temporary, &result);
}

void VariantFunction::Call6(Variant& result, const RefVariant& a1, const RefVariant& a2, const RefVariant& a3,
    const RefVariant& a4, const RefVariant& a5, const RefVariant& a6) const
{
    const RefVariant* arguments[] = {&a1, &a2, &a3, &a4, &a5, &a6};
    CallWith(result, arguments, 6);
}

void VariantFunction::Call(Variant& result, RangeImpl<Variant> arguments) const
{
    std::size_t count = arguments.Size();
    if (count > 6) {
        ReportError("VariantFunction", 181, "Too many parameters!");
        result.Destroy();
        return;
    }
    RefVariant references[6];
    const RefVariant* pointers[6];
    for (std::size_t i = 0; i < count; ++i) {
        references[i] = RefVariant::FromVariant(arguments.first[i]);
        pointers[i] = &references[i];
    }
    CallWith(result, pointers, count);
}

namespace VariantBinding {

void ReportMissingArguments(std::size_t count)
{
    switch (count) {
    case 1:
        ReportError("VariantFunction", 158, "Function argument mismatch. Expected message name.");
        break;
    case 2:
        ReportError("VariantFunction", 166, "Function argument mismatch. Expected 2 arguments. (1 + message name)");
        break;
    case 3:
        ReportError("VariantFunction", 174, "Function argument mismatch. Expected 3 arguments. (2 + message name)");
        break;
    case 4:
        ReportError("VariantFunction", 182, "Function argument mismatch. Expected 4 arguments. (3 + message name)");
        break;
    default:
        ReportError("VariantFunction", 190, "Function argument mismatch. Expected 5 arguments. (4 + message name)");
        break;
    }
}

}

}
