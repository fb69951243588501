#include "Meta/Variants/Variant.h"

#include "Containers/ReportError.h"
#include "Containers/StringText.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MemberWalk.h"
#include "Meta/Serializer.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Variants/RefVariant.h"

#include <cstddef>
#include <cstdint>

namespace Orlavane {

namespace {

// The type name of a typed entry: the text before its first '=' without the blanks around it, or
// the whole text when it has no '='.
StringRange TypeNameOfEntry(const String& entry)
{
    StringRange text = entry.Range();
    StringRange equals = StringRange::Find(text, StringRange("="));
    if (equals.Empty())
        return text;
    StringRange name(text.first, equals.first - 1);
    while (!name.Empty() && *name.first == ' ')
        ++name.first;
    while (!name.Empty() && *name.last == ' ')
        --name.last;
    return name;
}

// A Variant is written under its type's name, and read back as a value of the type the entry
// names.
bool SerializeVariant(Serializer& serializer, Variant& variant, StringRange name)
{
    if (!serializer.BeginMember(name))
        return false;
    if (serializer.m_writing) {
        if (MetaData* type = variant.GetType())
            type->Serialize(serializer, variant.GetData(), type->Name().Range());
    } else {
        String entry;
        if (serializer.SerializeName(RefVariant::Of(entry))) {
            StringRange cursor = TypeNameOfEntry(entry);
            StringRange typeName = StringRangeFromText(cursor);
            // An unknown type is reported by the lookup and leaves the Variant as it was.
            // An uninstantiable type is reported by MakeFreshValue and skipped, never filled.
            if (MetaData* type = MetaData::FindByName(typeName)) {
                if (MakeFreshValue(variant, type))
                    type->Serialize(serializer, variant.GetData(), StringRange(Serializer::NextName));
            }
        }
    }
    serializer.EndMember();
    return true;
}

void RegisterVariantMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Variant>);
    meta->Set(new DerivedMetaSpecialSerialize<Variant>(&SerializeVariant));
}

}

LF_META_DEFINE(Variant, "Variant", RegisterVariantMeta)

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        Destroy();
        Move(other, this);
    }
    return *this;
}

Variant Variant::FromRefVariant(const RefVariant& reference)
{
    Variant variant;
    MetaData* type = reference.m_type;
    variant.m_type = type;
    if (!type)
        return variant;
    if (type->FitsInline())
        type->CopyConstruct(variant.m_storage, reference.m_data);
    else
        variant.SetHeapBlock(type->NewCopy(reference.m_data));
    return variant;
}

void Variant::SetType(MetaData* type)
{
    Destroy();
    m_type = type;
    if (!type)
        return;
    if (type->FitsInline())
        type->Construct(m_storage);
    else
        SetHeapBlock(type->New());
}

void Variant::CopyConstruct(const Variant& other)
{
    MetaData* type = other.m_type;
    m_type = type;
    if (!type)
        return;
    if (type->FitsInline()) {
        std::memset(m_storage, 0, sizeof m_storage);
        type->CopyConstruct(m_storage, other.m_storage);
    } else {
        SetHeapBlock(type->NewCopy(other.HeapBlock()));
    }
}

void Variant::Assign(const Variant& other)
{
    if (this == &other)
        return;
    Destroy();
    CopyConstruct(other);
}

void Variant::DestroyValue()
{
    MetaData* type = m_type;
    if (type->IsImmortal())
        ReportError("Variant", 45, "Should not be deleting immortal!");
    if (type->FitsInline()) {
        type->Destruct(m_storage);
    } else {
        type->Delete(HeapBlock());
        SetHeapBlock(nullptr);
    }
    m_type = nullptr;
}

void Variant::Move(Variant& source, Variant* destination)
{
    MetaData* type = source.m_type;
    source.m_type = nullptr;
    // The destination is written as raw bytes: it may be storage that is not aligned.
    unsigned char* raw = reinterpret_cast<unsigned char*>(destination);
    std::memcpy(raw + offsetof(Variant, m_type), &type, sizeof type);
    if (!type)
        return;
    if (reinterpret_cast<std::uintptr_t>(destination) % alignof(Variant) != 0)
        ReportError("Variant", 87, "Variant is not aligned!");
    std::memcpy(raw + offsetof(Variant, m_storage), source.m_storage, sizeof source.m_storage);
}

void* Variant::GetData() const
{
    if (m_type && !m_type->FitsInline())
        return HeapBlock();
    return const_cast<unsigned char*>(m_storage);
}

}
