#include "GameObject/ObjectComponent.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterObjectComponentMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<ObjectComponent>);
    meta->Set(new MetaHandleHolder(LF_OFFSET_OF(ObjectComponent, m_handle)));
}

MetaHandleHolder* TableOf(ObjectComponent& component, void** object)
{
    MetaData* type = component.MostDerived(object);
    MetaHandleHolder* table = type->FindComponent<MetaHandleHolder>();
    if (!table)
        LF_ERROR("Component type %s has no handle table!", type->TypeName());
    return table;
}

}

LF_META_DEFINE(ObjectComponent, "ObjectComponent", RegisterObjectComponentMeta)

bool ObjectComponent::IsOf(MetaData* type) const
{
    MetaData* own = GetMeta();
    return own == type || InheritsFrom(own, type);
}

void ObjectComponent::TakeHandle()
{
    void* object = nullptr;
    if (MetaHandleHolder* table = TableOf(*this, &object))
        table->Acquire(object);
}

bool ObjectComponent::ReserveHandle()
{
    void* object = nullptr;
    MetaHandleHolder* table = TableOf(*this, &object);
    return !table || table->Reserve();
}

void ObjectComponent::ReleaseHandle()
{
    void* object = nullptr;
    if (MetaHandleHolder* table = TableOf(*this, &object))
        table->Release(object);
}

}
