#include "Meta/Variants/RefVariant.h"

#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "Containers/StringText.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/Object.h"
#include "Meta/Serializer.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

RefVariant RefVariant::FromVariant(const Variant& variant)
{
    return RefVariant(variant.GetData(), variant.GetType());
}

RefVariant RefVariant::Unwrapped() const
{
    if (m_data && m_type == GetMetaData<Variant>())
        return FromVariant(*static_cast<const Variant*>(m_data));
    return *this;
}

namespace {

// A reference to nothing (an empty Variant's value) is named as the type of nothing.
const char* NameOf(const MetaData* type)
{
    return type ? type->TypeName() : "void";
}

void ReportInvalidPointerConversion(const char* from, const char* to)
{
    ReportError("RefVariant", 157,
        "Invalid conversion from '%s *' to '%s *', pointer types must be equal or derived\nIf they are make sure "
        "that CreateMetaInheritable(%s) is in the RegisterMeta for %s\nIf you want to convert not by pointer use "
        "the member function 'ConvertCopy'",
        from, to, to, from);
}

}

void* RefVariant::Convert(MetaData* target) const
{
    if (!m_type) {
        // An empty Variant's value: there is nothing to see as target.
        ReportInvalidPointerConversion(NameOf(m_type), target->TypeName());
        return nullptr;
    }
    if (MetaInherited* inherited = m_type->FindComponent<MetaInherited>())
        return inherited->GetBasePointer(m_data, target);
    if (m_type == GetMetaData<Object>()) {
        void* object = nullptr;
        MetaData* type = static_cast<Object*>(m_data)->GetVirtualMeta(&object);
        if (type != m_type)
            return RefVariant(object, type).As(target);
    }
    if (m_type == GetMetaData<String>() && target == GetMetaData<StringRange>())
        return const_cast<StringRange*>(&static_cast<const String*>(m_data)->Range());
    ReportInvalidPointerConversion(m_type->TypeName(), target->TypeName());
    return nullptr;
}

void RefVariant::ConvertCopy(const RefVariant& destination, const RefVariant& source)
{
    MetaData* to = destination.m_type;
    MetaData* from = source.m_type;
    if (!to || !from) {
        ReportError("RefVariant", 122, "Invalid conversion from '%s' to '%s', types must be equal, numbers, or derived",
            NameOf(from), NameOf(to));
        return;
    }
    if (to == from) {
        // The destination holds a live value: assign, never construct over it.
        to->Assign(destination.m_data, source.m_data);
        return;
    }
    MetaNumber* toNumber = to->FindComponent<MetaNumber>();
    MetaNumber* fromNumber = from->FindComponent<MetaNumber>();
    if (toNumber && fromNumber) {
        toNumber->FromDouble(destination.m_data, fromNumber->ToDouble(source.m_data));
        return;
    }
    if (MetaInherited* inherited = from->FindComponent<MetaInherited>()) {
        if (void* base = inherited->GetBasePointer(source.m_data, to))
            to->Assign(destination.m_data, base);
        return;
    }
    if (from == GetMetaData<String>()) {
        StringRange cursor = static_cast<const String*>(source.m_data)->Range();
        to->FromString(destination.m_data, cursor);
        return;
    }
    if (to == GetMetaData<String>()) {
        StringBuilder builder;
        from->ToString(source.m_data, builder);
        static_cast<String*>(destination.m_data)->AssignRange(builder.Range());
        return;
    }
    ReportError("RefVariant", 122, "Invalid conversion from '%s' to '%s', types must be equal, numbers, or derived",
        from->TypeName(), to->TypeName());
}

double RefVariant::ToNumber() const
{
    if (MetaNumber* number = m_type ? m_type->FindComponent<MetaNumber>() : nullptr)
        return number->ToDouble(m_data);
    ReportError("RefVariant", 165, "Cannot convert type '%s' to number", NameOf(m_type));
    return 0.0;
}

void RefVariant::SetNumber(double number) const
{
    if (!m_type) {
        ReportError("RefVariant", 165, "Cannot convert type '%s' to number", NameOf(m_type));
        return;
    }
    if (MetaNumber* component = m_type->GetComponent<MetaNumber>())
        component->FromDouble(m_data, number);
}

String RefVariant::ToString() const
{
    if (m_type == GetMetaData<StringRange>())
        return String::FromRange(*static_cast<const StringRange*>(m_data));
    if (m_type == GetMetaData<String>())
        return *static_cast<const String*>(m_data);
    ReportError("RefVariant", 183, "Could not convert type %s to string", NameOf(m_type));
    return String();
}

StringRange RefVariant::ToStringRange() const
{
    if (m_type == GetMetaData<StringRange>())
        return *static_cast<const StringRange*>(m_data);
    if (m_type == GetMetaData<String>())
        return static_cast<const String*>(m_data)->Range();
    if (m_type == GetMetaData<StringBuilder>())
        return static_cast<const StringBuilder*>(m_data)->Range();
    ReportError("RefVariant", 204, "Could not convert type %s to string range", NameOf(m_type));
    return StringRange();
}

RefVariant RefVariant::DeserializeTyped(Serializer& serializer, StringRange name)
{
    bool named = !name.Empty();
    if (named && !serializer.BeginMember(name)) {
        // Nothing was entered, so nothing is left either.
        ReportError(
            "RefVariant", 32, "Could find no parameter named \"%.*s\"", static_cast<int>(name.Size()), name.first);
        return RefVariant();
    }
    RefVariant result;
    if (serializer.m_writing) {
        ReportError("RefVariant", 35, "Expected input serializer!");
    } else {
        String entry;
        if (serializer.SerializeName(RefVariant::Of(entry))) {
            StringRange cursor = entry.Range();
            if (MetaData* type = MetaData::FindByName(StringRangeFromText(cursor))) {
                if (void* value = type->New()) {
                    type->Serialize(serializer, value, StringRange(Serializer::NextName));
                    result = RefVariant(value, type);
                }
            }
        }
    }
    if (named)
        serializer.EndMember();
    return result;
}

void RefVariant::SetVoidType()
{
    m_type = GetMetaData<void>();
}

}
