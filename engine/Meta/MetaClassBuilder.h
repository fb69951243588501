#pragma once
// How a registration lists a type's members. The builder makes the type's MetaClass and gives it
// to the record when the registration ends, so no registration can leave it unattached and a record
// that refuses it never leaves the builder writing into a freed list; members enter in the order of
// the calls, which is the order of their ids and of their serialized form.
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

#include <memory>
#include <type_traits>

namespace Orlavane {

// T is the type whose members are listed; void where every member is given by hand.
template <typename T = void>
class MetaClassBuilder {
public:
    using Type = T;

    explicit MetaClassBuilder(MetaData* meta) : m_meta(meta), m_class(std::make_unique<MetaClass>()) {}
    ~MetaClassBuilder() { m_meta->Set(m_class.release()); }
    MetaClassBuilder(const MetaClassBuilder&) = delete;
    MetaClassBuilder& operator=(const MetaClassBuilder&) = delete;

    // A field of a type given apart from its declaration (LF_META_MEMBER gives both from the
    // field itself).
    void Member(const char* name, MetaData* type, u32 offset, u32 reload)
    {
        m_class->AddMember(String::FromLiteral(name), type, offset, reload);
    }

    // A property of the type Getter returns.
    template <auto Getter, auto Setter>
    void GetSet(const char* name, u32 reload)
    {
        static_assert(std::is_invocable_v<decltype(Getter), T&>, "the getter is one of T's");
        using Value = std::remove_cvref_t<std::invoke_result_t<decltype(Getter), T&>>;
        m_class->AddGetSet(String::FromLiteral(name), GetMetaData<Value>(), reload,
            VariantFunction::FromMethod<Getter>(), VariantFunction::FromMethod<Setter>());
    }

    void Function(const char* name, const VariantFunction& function)
    {
        m_class->AddFunction(String::FromLiteral(name), function);
    }

    void StaticFunction(const char* name, const VariantFunction& function)
    {
        m_class->AddStaticFunction(String::FromLiteral(name), function);
    }

    // The list itself, for the helpers that fill constants.
    MetaClass& Class() { return *m_class; }

private:
    MetaData* m_meta;
    std::unique_ptr<MetaClass> m_class;
};

template <typename Builder>
using BuiltType = typename std::remove_reference_t<Builder>::Type;

}

// Adds the built type's field member under the field's own name, with the field's type.
#define LF_META_MEMBER(builder, member, reload)                                                                        \
    (builder).Member(#member, ::Orlavane::GetMetaData<decltype(::Orlavane::BuiltType<decltype(builder)>::member)>(),   \
        LF_OFFSET_OF(::Orlavane::BuiltType<decltype(builder)>, member), reload)
