#include "Meta/Special/VecMetaSpecialSerialize.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaArray.h"
#include "Meta/MemberWalk.h"
#include "Meta/Serializer.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

bool VecMetaSpecialSerialize::Serialize(Serializer& serializer, void* array, StringRange name)
{
    if (!serializer.BeginMember(name))
        return false;
    MetaArray* meta = m_owner->FindComponent<MetaArray>();
    if (!meta) {
        LF_ERROR("Nobody but arrays should be using this serializer!!");
        serializer.EndMember();
        return false;
    }
    StringRange next(Serializer::NextName);
    u32 size = 0;
    RefVariant count(&size, GetMetaData<u32>());
    if (serializer.m_writing) {
        size = meta->Size(array);
        if (serializer.SerializeValue(StringRange(Serializer::SizeName), count)) {
            meta->ForEach(array,
                [&](const RefVariant& element) { element.GetType()->Serialize(serializer, element.GetData(), next); });
        }
    } else if (serializer.SerializeValue(StringRange(Serializer::SizeName), count)) {
        // The format knows the count: the elements are read in place.
        meta->Resize(array, size);
        meta->ForEach(array,
            [&](const RefVariant& element) { element.GetType()->Serialize(serializer, element.GetData(), next); });
    } else {
        // No count: elements are appended until "!next" answers false.
        for (;;) {
            Variant element;
            if (!MakeFreshValue(element, meta->m_elementType))
                break;
            RefVariant target = RefVariant::FromVariant(element);
            if (!serializer.SerializeValue(next, target))
                break;
            meta->PushBack(array, target);
        }
    }
    serializer.EndMember();
    return true;
}

}
