#pragma once
// Generic access to an Array value whose element type is known only by its record.
#include "Meta/Components/MetaCompBase.h"
#include "Meta/Components/MetaVisitor.h"

namespace Orlavane {

class RefVariant;

class MetaArray : public MetaCompBase {
public:
    LF_OBJECT(MetaArray)

    explicit MetaArray(MetaData* elementType) : m_elementType(elementType) {}

    virtual void Clear(void* array) = 0;
    // Appends a default element and converts value into it.
    virtual void PushBack(void* array, const RefVariant& value) = 0;
    // Visits every element, first to last, typed with the element type.
    virtual void ForEach(void* array, MetaVisitor<const RefVariant&> visit) = 0;
    virtual u32 Size(const void* array) = 0;
    virtual void Resize(void* array, u32 size) = 0;

    MetaData* m_elementType;
};

LF_META_DECLARE(MetaArray)

// Stores the array description, and the array serializer, in the record of an array type.
void CreateMetaArray(MetaData* meta, MetaArray* component);

}
