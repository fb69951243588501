#include "Resource/ReloadableMembers.h"

#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Meta/Variants/Variant.h"

namespace Orlavane {

void CopyReloadableMembers(MetaData* type, void* from, void* to)
{
    MetaClass* members = type->FindComponent<MetaClass>();
    if (!members || from == to)
        return;
    for (const RawMember& member : members->m_rawMembers) {
        if (!member.reload)
            continue;
        RefVariant::ConvertCopy(RefVariant(static_cast<char*>(to) + member.offset, member.type),
            RefVariant(static_cast<char*>(from) + member.offset, member.type));
    }
    RefVariant source(from, type);
    RefVariant destination(to, type);
    for (const GetSetMember& member : members->m_getSetMembers) {
        if (!member.reload)
            continue;
        Variant value;
        members->CallGetter(member, source, value);
        Variant ignored;
        member.setter.Call2(ignored, destination, RefVariant::FromVariant(value));
    }
}

}
