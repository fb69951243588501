#pragma once
// What a type exposes by name: data fields ("raw"), properties ("getset"), bound functions,
// static functions and constants. A name is looked up once; the MemberId it gives addresses the
// member from then on.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Meta/Components/MetaCompBase.h"
#include "Meta/MemberId.h"
#include "Meta/MetaMembers.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

class MetaClass : public MetaCompBase {
public:
    LF_OBJECT(MetaClass)

    // A field. A name whose second character is '_' is stored without its first two characters.
    void AddMember(const String& name, MetaData* type, u32 offset, u32 reload);
    // A property, stored with its first letter lower-cased and found by the name as given.
    void AddGetSet(
        const String& name, MetaData* type, u32 reload, const VariantFunction& getter, const VariantFunction& setter);
    void AddFunction(const String& name, const VariantFunction& function);
    void AddStaticFunction(const String& name, const VariantFunction& function);
    void AddConstant(const String& name, const Variant& value);

    // The id stored under exactly that name, or the absent id.
    MemberId FindMember(StringRange name) const;
    // The function of a func id; another kind or an index beyond the table reports and gives null.
    const FuncMember* GetFunction(MemberId id) const;
    // The field of a raw id in object; another kind or a bad index reports and gives an empty
    // reference.
    RefVariant GetRawMemberRef(MemberId id, void* object) const;
    // A copy of the member's value in result: the getter's value for a property, the field's
    // value otherwise.
    void GetMemberValue(MemberId id, void* object, Variant& result) const;
    // A property's setter is called with value; a field receives value converted to its type.
    void SetMemberValue(void* object, const RefVariant& value, MemberId id) const;
    // The property's value in result.
    void CallGetter(const GetSetMember& member, const RefVariant& object, Variant& result) const;

    Array<RawMember> m_rawMembers;
    Array<GetSetMember> m_getSetMembers;
    Array<FuncMember> m_functions;
    Array<StaticFuncMember> m_staticFunctions;
    HashMap<String, MemberId> m_nameMap;
    Array<ConstantMember> m_constants;
};

LF_META_DECLARE(MetaClass)

// Appends copies of base's members to derived's tables (raw members with offset added) and
// makes base's names find the copies.
void MergeInheritedMembers(MetaClass& derived, const MetaClass& base, u32 offset);

}

// Adds Type's field member to metaClass under the field's own name.
#define LF_META_ADD_MEMBER(metaClass, Type, member, reload)                                                            \
    (metaClass)->AddMember(::Orlavane::String::FromLiteral(#member),                                                   \
        ::Orlavane::GetMetaData<decltype(Type::member)>(), LF_OFFSET_OF(Type, member), reload)
