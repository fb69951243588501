#include "Meta/MetaClass.h"

#include "Containers/Helpers.h"
#include "Containers/ReportError.h"
#include "Meta/Components/MetaNotPOD.h"

#include <cctype>

namespace Orlavane {

namespace {

const char* const s_memberKindNames[] = {"getset", "raw", "func", "constant", "staticFunc"};

void ReportKind(MemberKind expected, MemberKind given)
{
    LF_ERROR("Expected member id to type '%s' got one of type '%s'", MemberKindName(expected), MemberKindName(given));
}

// The record at index, or null after reporting an index beyond the table.
template <typename Record>
const Record* RecordAt(const Array<Record>& table, u8 index)
{
    if (index >= table.Size()) {
        ReportError("Array", 267, "Extraction index %i out of bounds.", static_cast<int>(index));
        return nullptr;
    }
    return &table[index];
}

MemberId IdOf(std::size_t index, MemberKind kind)
{
    return MemberId{static_cast<u8>(index), kind};
}

// A member id's index is one byte and 255 stands for absence, so a table of one kind holds at
// most 255 records. A record past that is reported and left out, never given an index that
// wraps onto another member's.
constexpr std::size_t MaxMembersOfKind = 255;

bool HasRoom(std::size_t size, MemberKind kind, StringRange name)
{
    if (size < MaxMembersOfKind)
        return true;
    LF_ERROR("A class holds at most %u %s members; '%.*s' is left out.", static_cast<unsigned>(MaxMembersOfKind),
        MemberKindName(kind), static_cast<int>(name.Size()), name.first);
    return false;
}

// Appends copies of source's records to target while it has room; the rest are reported.
template <typename Record, typename Adjust>
void AppendWhileRoom(Array<Record>& target, const Array<Record>& source, MemberKind kind, Adjust adjust)
{
    for (const Record& member : source) {
        if (!HasRoom(target.Size(), kind, member.name.Range()))
            return;
        Record copy = member;
        adjust(copy);
        target.PushBack(copy);
    }
}

void RegisterMetaClassMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<MetaClass>);
}

}

LF_META_DEFINE_KIND(MetaClass, "MetaClass", RegisterMetaClassMeta)

const char* MemberKindName(MemberKind kind)
{
    u8 index = static_cast<u8>(kind);
    return index < 5 ? s_memberKindNames[index] : "absent";
}

void MetaClass::AddMember(const String& name, MetaData* type, u32 offset, u32 reload)
{
    String stored = name;
    if (name.Size() >= 2 && name.CStr()[1] == '_')
        stored = String::FromRange(StringRange(name.CStr() + 2, name.Range().last));
    if (!HasRoom(m_rawMembers.Size(), MemberKind::raw, stored.Range()))
        return;
    m_nameMap.Insert(stored, IdOf(m_rawMembers.Size(), MemberKind::raw), true);
    m_rawMembers.PushBack(RawMember{stored, type, 3, offset, reload});
}

void MetaClass::AddGetSet(
    const String& name, MetaData* type, u32 reload, const VariantFunction& getter, const VariantFunction& setter)
{
    if (!IndexInBounds(0, static_cast<std::size_t>(name.Size())))
        return;
    if (!HasRoom(m_getSetMembers.Size(), MemberKind::getset, name.Range()))
        return;
    m_nameMap.Insert(name, IdOf(m_getSetMembers.Size(), MemberKind::getset), true);
    String stored = name;
    char first = static_cast<char>(std::tolower(static_cast<unsigned char>(name.CStr()[0])));
    if (first != name.CStr()[0]) {
        char head[1] = {first};
        stored = String::Concat(StringRange(head, head), StringRange(name.CStr() + 1, name.Range().last));
    }
    m_getSetMembers.PushBack(GetSetMember{stored, type, 3, reload, getter, setter});
}

void MetaClass::AddFunction(const String& name, const VariantFunction& function)
{
    if (!HasRoom(m_functions.Size(), MemberKind::func, name.Range()))
        return;
    m_nameMap.Insert(name, IdOf(m_functions.Size(), MemberKind::func), true);
    m_functions.PushBack(FuncMember{name, 0, function});
}

void MetaClass::AddStaticFunction(const String& name, const VariantFunction& function)
{
    if (!HasRoom(m_staticFunctions.Size(), MemberKind::staticFunc, name.Range()))
        return;
    m_nameMap.Insert(name, IdOf(m_staticFunctions.Size(), MemberKind::staticFunc), true);
    m_staticFunctions.PushBack(StaticFuncMember{name, function});
}

void MetaClass::AddConstant(const String& name, const Variant& value)
{
    if (!HasRoom(m_constants.Size(), MemberKind::constant, name.Range()))
        return;
    m_nameMap.Insert(name, IdOf(m_constants.Size(), MemberKind::constant), true);
    m_constants.PushBack(ConstantMember{name, value});
}

MemberId MetaClass::FindMember(StringRange name) const
{
    const HashMap<String, MemberId>::Cell* cell = m_nameMap.Find(name);
    return cell ? cell->value : MemberId::Absent();
}

const FuncMember* MetaClass::GetFunction(MemberId id) const
{
    if (id.kind != MemberKind::func) {
        ReportKind(MemberKind::func, id.kind);
        return nullptr;
    }
    return RecordAt(m_functions, id.index);
}

RefVariant MetaClass::GetRawMemberRef(MemberId id, void* object) const
{
    if (id.kind != MemberKind::raw) {
        ReportKind(MemberKind::raw, id.kind);
        return RefVariant();
    }
    const RawMember* member = RecordAt(m_rawMembers, id.index);
    if (!member)
        return RefVariant();
    return RefVariant(static_cast<unsigned char*>(object) + member->offset, member->type);
}

void MetaClass::GetMemberValue(MemberId id, void* object, Variant& result) const
{
    if (id.kind == MemberKind::getset) {
        if (const GetSetMember* member = RecordAt(m_getSetMembers, id.index))
            CallGetter(*member, RefVariant(object, m_owner), result);
        return;
    }
    RefVariant field = GetRawMemberRef(id, object);
    if (field.m_type)
        result = Variant::FromRefVariant(field);
}

void MetaClass::SetMemberValue(void* object, const RefVariant& value, MemberId id) const
{
    if (id.kind == MemberKind::getset) {
        if (const GetSetMember* member = RecordAt(m_getSetMembers, id.index)) {
            Variant result;
            member->setter.Call2(result, RefVariant(object, m_owner), value);
        }
        return;
    }
    if (const RawMember* member = RecordAt(m_rawMembers, id.index))
        RefVariant::ConvertCopy(RefVariant(static_cast<unsigned char*>(object) + member->offset, member->type), value);
}

void MetaClass::CallGetter(const GetSetMember& member, const RefVariant& object, Variant& result) const
{
    member.getter.Call1(result, object);
}

void MergeInheritedMembers(MetaClass& derived, const MetaClass& base, u32 offset)
{
    std::size_t before[5] = {derived.m_getSetMembers.Size(), derived.m_rawMembers.Size(), derived.m_functions.Size(),
        derived.m_constants.Size(), derived.m_staticFunctions.Size()};
    AppendWhileRoom(
        derived.m_rawMembers, base.m_rawMembers, MemberKind::raw, [offset](RawMember& copy) { copy.offset += offset; });
    auto unchanged = [](auto&) {};
    AppendWhileRoom(derived.m_getSetMembers, base.m_getSetMembers, MemberKind::getset, unchanged);
    AppendWhileRoom(derived.m_functions, base.m_functions, MemberKind::func, unchanged);
    AppendWhileRoom(derived.m_staticFunctions, base.m_staticFunctions, MemberKind::staticFunc, unchanged);
    AppendWhileRoom(derived.m_constants, base.m_constants, MemberKind::constant, unchanged);
    std::size_t after[5] = {derived.m_getSetMembers.Size(), derived.m_rawMembers.Size(), derived.m_functions.Size(),
        derived.m_constants.Size(), derived.m_staticFunctions.Size()};
    for (const HashMap<String, MemberId>::Cell& cell : base.m_nameMap) {
        MemberId id = cell.value;
        u8 kind = static_cast<u8>(id.kind);
        if (kind < 5) {
            std::size_t index = before[kind] + id.index;
            // A member left out for want of room keeps no name.
            if (index >= after[kind])
                continue;
            id.index = static_cast<u8>(index);
        }
        derived.m_nameMap.Insert(cell.key, id, true);
    }
}

}
