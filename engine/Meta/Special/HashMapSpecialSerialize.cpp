#include "Meta/Special/HashMapSpecialSerialize.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaHashMap.h"
#include "Meta/MemberWalk.h"
#include "Meta/Serializer.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

bool HashMapSpecialSerialize::Serialize(Serializer& serializer, void* map, StringRange name)
{
    if (!serializer.BeginMember(name))
        return false;
    MetaHashMap* meta = m_owner->FindComponent<MetaHashMap>();
    if (!meta) {
        LF_ERROR("Nobody but hashes should be using this serializer!!");
        serializer.EndMember();
        return false;
    }
    StringRange next(Serializer::NextName);
    if (serializer.m_writing) {
        meta->ForEach(map, [&](const RefVariant& key, const RefVariant& value) {
            serializer.SerializeName(key);
            value.GetType()->Serialize(serializer, value.GetData(), next);
        });
    } else {
        // Entries already in the map stay; a key read again replaces its value. Each entry starts
        // from fresh values, so that nothing of the entry before it shows through.
        for (;;) {
            Variant key;
            Variant value;
            if (!MakeFreshValue(value, meta->m_valueType) || !MakeFreshValue(key, meta->m_keyType))
                break;
            RefVariant keyRef = RefVariant::FromVariant(key);
            RefVariant valueRef = RefVariant::FromVariant(value);
            if (!serializer.SerializeName(keyRef))
                break;
            meta->m_valueType->Serialize(serializer, valueRef.GetData(), next);
            meta->Insert(map, keyRef, valueRef);
        }
    }
    serializer.EndMember();
    return true;
}

}
