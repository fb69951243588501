#pragma once
// The base of every meta component: one piece of description stored in a slot of a type's record.
// Each component kind is itself a reflected class; its record's component id is the slot.
#include "Meta/MetaData.h"
#include "Meta/Object.h"

namespace Orlavane {

// GetMeta answers the kind's own record.
class MetaCompBase : public Object {
public:
    // Called by MetaData::Set once the component is stored.
    virtual void OnAttach() {}
    // Called when the owning type is finalised, after every registration has run.
    virtual void Finalize() {}

    // The record the component sits in.
    MetaData* m_owner = nullptr;
};

}
