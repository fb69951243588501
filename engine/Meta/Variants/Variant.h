#pragma once
// An owning value of any reflected type. Values of at most 16 bytes live in the inline storage;
// larger ones (and types that refuse inline storage) in a heap block the storage points at.
#include "Meta/MetaData.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace Orlavane {

class RefVariant;

class alignas(16) Variant {
public:
    Variant() = default;
    Variant(const Variant& other)
    {
        if (!CopyPlainInline(other))
            CopyConstruct(other);
    }
    // Relocates the value; other is left empty.
    Variant(Variant&& other) noexcept { Move(other, this); }
    Variant& operator=(const Variant& other)
    {
        Assign(other);
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { Destroy(); }

    // A Variant holding a copy of value.
    template <typename T>
    static Variant Of(const T& value)
    {
        Variant variant;
        variant.Set(value);
        return variant;
    }
    // A Variant holding a copy of the referenced value.
    static Variant FromRefVariant(const RefVariant& reference);

    // Holds a copy of value (the previous value is destroyed).
    template <typename T>
    void Set(const T& value);
    // Holds a new value of type, made by the type (plain data as zero bytes).
    void SetType(MetaData* type);
    void CopyConstruct(const Variant& other);
    void Assign(const Variant& other);
    // Destroys the value; the Variant is empty afterwards. Inline for the empty case, which every
    // call of a function without a result goes through, and for plain data held inline, which
    // has nothing to destroy.
    void Destroy()
    {
        if (!m_type)
            return;
        if (m_type->FitsInline() && m_type->IsPlainData() && !m_type->IsImmortal())
            m_type = nullptr;
        else
            DestroyValue();
    }
    // Hands source's value to destination without copying it; destination must be empty and
    // should be 16-byte aligned (reported otherwise). source is empty afterwards.
    static void Move(Variant& source, Variant* destination);

    bool Empty() const { return m_type == nullptr; }
    MetaData* GetType() const { return m_type; }
    // The value's address: the storage, or the heap block.
    void* GetData() const;
    // The value seen as T (see RefVariant::As); null when empty.
    template <typename T>
    T* Get() const;

private:
    // The copy of an empty Variant or of plain data held inline, made here without a call: the
    // storage is zeroed past the value's size, as CopyConstruct zeroes it. False for any other
    // value, which CopyConstruct copies.
    bool CopyPlainInline(const Variant& other)
    {
        MetaData* type = other.m_type;
        if (!type)
            return true;
        if (!type->FitsInline() || !type->IsPlainData())
            return false;
        u64 words[2];
        static_assert(sizeof words == MetaData::InlineSize);
        std::memcpy(words, other.m_storage, sizeof words);
        u32 size = type->Size();
        words[0] &= LowBytes(size);
        words[1] &= LowBytes(size > 8 ? size - 8 : 0);
        std::memcpy(m_storage, words, sizeof words);
        m_type = type;
        return true;
    }
    // A mask of the low count bytes of a word.
    static u64 LowBytes(u32 count) { return count >= 8 ? ~u64{0} : (u64{1} << (8 * count)) - 1; }
    void DestroyValue();
    void* HeapBlock() const
    {
        void* block;
        std::memcpy(&block, m_storage, sizeof block);
        return block;
    }
    void SetHeapBlock(void* block) { std::memcpy(m_storage, &block, sizeof block); }

    alignas(16) unsigned char m_storage[MetaData::InlineSize] = {};
    MetaData* m_type = nullptr;
};

LF_META_DECLARE(Variant)

template <typename T>
void Variant::Set(const T& value)
{
    Destroy();
    MetaData* type = GetMetaData<T>();
    m_type = type;
    if constexpr (sizeof(T) <= MetaData::InlineSize) {
        if (type->FitsInline()) {
            new (m_storage) T(value);
            return;
        }
    }
    // Plain data on the heap is the type record's to free, with the aligned allocator.
    SetHeapBlock(type->IsPlainData() ? type->NewCopy(&value) : new T(value));
}

}

#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

template <typename T>
T* Variant::Get() const
{
    if (!m_type)
        return nullptr;
    return RefVariant::FromVariant(*this).As<T>();
}

}
