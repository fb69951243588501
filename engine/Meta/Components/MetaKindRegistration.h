#pragma once
// The registration shared by the meta-component kinds: made only by registration code, never
// through reflection, with a member list that holds at most the kind's bound functions.
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

// Gives meta its refusing construction operations and returns its (empty) member list.
template <typename Kind>
MetaClassBuilder<Kind> RegisterMetaKind(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<Kind>);
    return MetaClassBuilder<Kind>(meta);
}

// The registration callback of a kind with no bound functions.
template <typename Kind>
void RegisterBareMetaKind(MetaData* meta)
{
    RegisterMetaKind<Kind>(meta);
}

}
