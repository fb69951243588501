#pragma once
// The registration shared by the component types of game objects. A component type takes the
// next index of the GameObject component table when its registration runs; the registrations
// run in the fixed order of the type records, which gives every type the same index on every run.
#include "GameObject/GameObject.h"
#include "GameObject/ObjectComponent.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

// The next table index and the base ObjectComponent (for an abstract component type).
template <typename T>
void RegisterComponentType(MetaData* meta)
{
    CreateMetaComponent(meta, GetMetaData<GameObject>());
    CreateMetaInheritable<T, ObjectComponent>(meta);
}

// A component type made, copied and destroyed through its own constructors.
template <typename T>
void RegisterComponent(MetaData* meta)
{
    RegisterComponentType<T>(meta);
    meta->Set(new DerivedMetaNotPOD<T>);
}

// A type refining the component type Base: it shares Base's index (given when the types are
// finalised), so an object holds at most one of Base and its refinements.
template <typename T, typename Base>
void RegisterRefinedComponent(MetaData* meta)
{
    CreateMetaInheritable<T, Base>(meta);
    meta->Set(new DerivedMetaNotPOD<T>);
}

}
