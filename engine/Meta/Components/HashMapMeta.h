#pragma once
// The map description of HashMap<K, V>, and the registration every reflected map type uses.
#include "Containers/HashMap.h"
#include "Meta/Components/MetaHashMap.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Variants/RefVariant.h"

#include <utility>

namespace Orlavane {

template <typename K, typename V>
class HashMapMeta final : public MetaHashMap {
public:
    using Map = HashMap<K, V>;

    HashMapMeta() : MetaHashMap(GetMetaData<K>(), GetMetaData<V>()) {}

    void Clear(void* map) override { static_cast<Map*>(map)->Clear(); }
    void Insert(void* map, const RefVariant& key, const RefVariant& value) override
    {
        K k{};
        V v{};
        RefVariant::ConvertCopy(RefVariant(&k, m_keyType), key);
        RefVariant::ConvertCopy(RefVariant(&v, m_valueType), value);
        static_cast<Map*>(map)->Insert(std::move(k), std::move(v), true);
    }
    void ForEach(void* map, MetaVisitor<const RefVariant&, const RefVariant&> visit) override
    {
        for (typename Map::Cell& cell : *static_cast<Map*>(map))
            visit(RefVariant(&cell.key, m_keyType), RefVariant(&cell.value, m_valueType));
    }
    u32 Size(const void* map) override { return static_cast<const Map*>(map)->Count(); }
};

// The registration function of a HashMap<K, V> type.
template <typename K, typename V>
void RegisterHashMapMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<HashMap<K, V>>);
    CreateMetaHashMap(meta, new HashMapMeta<K, V>);
}

}
