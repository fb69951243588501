#pragma once
// The base of every meta component: one piece of description stored in a slot of a type's record.
// Each component kind is itself a reflected class; its record's component id is the slot.
#include "Meta/MetaData.h"

namespace Orlavane {

class MetaCompBase {
public:
    MetaCompBase() = default;
    MetaCompBase(const MetaCompBase&) = default;
    MetaCompBase& operator=(const MetaCompBase&) = default;
    virtual ~MetaCompBase() = default;

    // The kind's own record.
    virtual MetaData* GetMeta() const = 0;
    // Stores the component's address and returns the kind's record.
    virtual MetaData* GetVirtualMeta(void** object) = 0;
    // Called by MetaData::Set once the component is stored.
    virtual void OnAttach() {}
    // Called when the owning type is finalised, after every registration has run.
    virtual void Finalize() {}

    // The record the component sits in.
    MetaData* m_owner = nullptr;
};

}

// Declares the two meta operations of a component kind.
#define LF_META_COMPONENT(Type)                                                                    \
    ::Orlavane::MetaData* GetMeta() const override { return ::Orlavane::GetMetaData<Type>(); }     \
    ::Orlavane::MetaData* GetVirtualMeta(void** object) override                                   \
    {                                                                                              \
        *object = this;                                                                            \
        return ::Orlavane::GetMetaData<Type>();                                                    \
    }
