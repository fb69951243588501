#include "Shared/Variant.h"

#include "Containers/Allocation.h"
#include "Meta/MetaNotPOD.h"
#include "Shared/RefVariant.h"
#include "Shared/ReportError.h"

#include <cstddef>
#include <cstdint>

namespace Orlavane {

namespace {

void RegisterVariantMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Variant>);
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
    if (type->FitsInline()) {
        if (!type->IsPlainData())
            type->Construct(m_storage);
        return;
    }
    if (type->IsPlainData()) {
        void* block = AlignedAlloc(type->Size());
        std::memset(block, 0, type->Size());
        SetHeapBlock(block);
    } else {
        SetHeapBlock(type->New());
    }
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

void Variant::Destroy()
{
    MetaData* type = m_type;
    if (!type)
        return;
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
