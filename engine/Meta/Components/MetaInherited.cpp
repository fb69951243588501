#include "Meta/Components/MetaInherited.h"

#include "Containers/FailIf.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaKindRegistration.h"
#include "Meta/MetaClass.h"

namespace Orlavane {

LF_META_DEFINE_KIND(MetaInherited, "MetaInherited", RegisterBareMetaKind<MetaInherited>)

bool InheritsFrom(MetaData* type, MetaData* base)
{
    MetaInherited* inherited = type->FindComponent<MetaInherited>();
    return inherited && inherited->m_bases.Find(base);
}

void MetaInherited::AddBase(MetaData* base, i32 offset)
{
    m_bases.Insert(base, offset, true);
}

void* MetaInherited::GetBasePointer(void* object, MetaData* base) const
{
    if (base == m_owner)
        return object;
    const HashMap<MetaData*, i32>::Cell* cell = m_bases.Find(base);
    LF_FAIL_IF(!cell, nullptr, "'%s' is not a parent of '%s'", base->TypeName(), m_owner->TypeName());
    return static_cast<unsigned char*>(object) + cell->value;
}

void MetaInherited::Finalize()
{
    // The direct bases only: an indirect base's members, identity and table come through the
    // direct base that derives from it, so walking it again would duplicate them.
    Array<std::pair<MetaData*, i32>> direct;
    for (const HashMap<MetaData*, i32>::Cell& cell : m_bases)
        direct.PushBack({cell.key, cell.value});
    MetaData* owner = m_owner;
    for (const std::pair<MetaData*, i32>& entry : direct) {
        MetaData* base = entry.first;
        i32 offset = entry.second;
        base->FinalizeType();
        if (MetaClass* baseClass = base->FindComponent<MetaClass>()) {
            MetaClass* ownClass = owner->FindComponent<MetaClass>();
            if (!ownClass) {
                ownClass = new MetaClass;
                owner->Set(ownClass);
            }
            MergeInheritedMembers(*ownClass, *baseClass, static_cast<u32>(offset));
        }
        if (MetaInherited* baseInherited = base->FindComponent<MetaInherited>()) {
            for (const HashMap<MetaData*, i32>::Cell& cell : baseInherited->m_bases)
                m_bases.Insert(cell.key, cell.value + offset, true);
        }
        if (MetaComponent* component = base->FindComponent<MetaComponent>()) {
            component->m_derivedTypes.PushBack(owner);
            owner->SetComponentId(base->ComponentId());
        }
        if (MetaHandleHolder* holder = base->FindComponent<MetaHandleHolder>())
            owner->Set(new MetaHandleHolder(holder->m_handleOffset + static_cast<u32>(offset), holder));
    }
}

}
