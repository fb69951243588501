#pragma once
// Generic access to a HashMap value whose key and value types are known only by their records.
#include "Meta/Components/MetaCompBase.h"
#include "Meta/Components/MetaVisitor.h"

namespace Orlavane {

class RefVariant;

class MetaHashMap : public MetaCompBase {
public:
    LF_OBJECT(MetaHashMap)

    MetaHashMap(MetaData* keyType, MetaData* valueType) : m_keyType(keyType), m_valueType(valueType) {}

    virtual void Clear(void* map) = 0;
    // Inserts the converted key and value; a key already present gets the new value.
    virtual void Insert(void* map, const RefVariant& key, const RefVariant& value) = 0;
    // Visits every entry's key and value, in table order.
    virtual void ForEach(void* map, MetaVisitor<const RefVariant&, const RefVariant&> visit) = 0;
    virtual u32 Size(const void* map) = 0;

    MetaData* m_keyType;
    MetaData* m_valueType;
};

LF_META_DECLARE(MetaHashMap)

// Stores the map description, and the map serializer, in the record of a map type.
void CreateMetaHashMap(MetaData* meta, MetaHashMap* component);

}
