#pragma once
// A typed reference to a value it does not own: the value's address and its record. Message
// arguments and the arguments of bound functions travel as arrays of these.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/MetaData.h"

#include <atomic>
#include <type_traits>

namespace Orlavane {

class Serializer;
class Variant;

class RefVariant {
public:
    RefVariant() = default;
    RefVariant(const void* data, MetaData* type) : m_data(const_cast<void*>(data)), m_type(type) {}

    template <typename T>
    static RefVariant Of(T& value)
    {
        return RefVariant(&value, GetMetaData<T>());
    }
    // The value a Variant holds, inline or on the heap.
    static RefVariant FromVariant(const Variant& variant);
    // The value itself, or the one held by the Variant it refers to: a page's values arrive so.
    RefVariant Unwrapped() const;

    void* GetData() const { return m_data; }
    MetaData* GetType() const { return m_type; }

    // The value seen as target: the same type, a registered base, the most-derived type of an
    // Object, or a String seen as its StringRange. Anything else reports and gives null.
    void* As(MetaData* target) const { return m_type == target ? m_data : Convert(target); }
    template <typename T>
    T* As() const
    {
        // A reference of exactly T's type needs neither T's record made ready nor a conversion:
        // every argument of a bound call or a message goes through here.
        MetaData* known = t_metaRecord<std::remove_cv_t<T>>.load(std::memory_order_acquire);
        if (m_type == known && known)
            return static_cast<T*>(m_data);
        return static_cast<T*>(As(GetMetaData<T>()));
    }

    // Copies source's value into destination, converting numbers, bases and text forms.
    static void ConvertCopy(const RefVariant& destination, const RefVariant& source);

    // The value through its type's number component; 0 after reporting a type without one.
    double ToNumber() const;
    void SetNumber(double number) const;
    // A String of the referenced text (String or StringRange); other types report.
    String ToString() const;
    // The characters of a StringRange, String or StringBuilder; other types report.
    StringRange ToStringRange() const;

    // Reads a typed entry (its name gives the type) from serializer under name into a new heap
    // value, which the caller owns; an empty reference when nothing could be read.
    static RefVariant DeserializeTyped(Serializer& serializer, StringRange name);

    // Types the reference "void": an object whose type its holder knows.
    void SetVoidType();
    template <typename T>
    void SetType()
    {
        m_type = GetMetaData<T>();
    }

    void* m_data = nullptr;
    MetaData* m_type = nullptr;

private:
    // As, for a reference of another type than target.
    void* Convert(MetaData* target) const;
};

}
