#pragma once
// The array description of Array<T>, and the registration every Array<T> type uses.
#include "Containers/Array.h"
#include "Meta/Components/MetaArray.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

template <typename T>
class VectorMetaArray final : public MetaArray {
public:
    VectorMetaArray() : MetaArray(GetMetaData<T>()) {}

    void Clear(void* array) override { static_cast<Array<T>*>(array)->Clear(); }
    void PushBack(void* array, const RefVariant& value) override
    {
        Array<T>& elements = *static_cast<Array<T>*>(array);
        elements.PushBack(T());
        RefVariant::ConvertCopy(RefVariant(&elements.Back(), m_elementType), value);
    }
    void ForEach(void* array, MetaVisitor<const RefVariant&> visit) override
    {
        for (T& element : *static_cast<Array<T>*>(array))
            visit(RefVariant(&element, m_elementType));
    }
    u32 Size(const void* array) override { return static_cast<u32>(static_cast<const Array<T>*>(array)->Size()); }
    void Resize(void* array, u32 size) override { static_cast<Array<T>*>(array)->Resize(size); }
};

// The registration function of an Array<T> type.
template <typename T>
void RegisterArrayMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<Array<T>>);
    CreateMetaArray(meta, new VectorMetaArray<T>);
}

}
