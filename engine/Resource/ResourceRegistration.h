#pragma once
// The registration shared by the resource types: made by the manager through their default
// constructors, never copied, derived from Resource, with no members of their own.
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/Resource.h"

namespace Orlavane {

template <typename T>
void RegisterResourceType(MetaData* meta)
{
    MetaClassBuilder<T> noMembers(meta);
    meta->Set(new DerivedMetaNotPODNoCopy<T>);
    CreateMetaInheritable<T, Resource>(meta);
}

}
