#pragma once
// A type's identity as a component of a composite type: the meta-component kinds are the
// components of "MetaData", the object component types those of "GameObject".
#include "Containers/Array.h"
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class MetaComponent : public MetaCompBase {
public:
    LF_OBJECT(MetaComponent)

    MetaComponent(MetaData* composite, u32 id) : m_composite(composite), m_id(id) {}

    // The owner answers to this component's id.
    void OnAttach() override;
    // Enters the owner in its composite's table.
    void Finalize() override;

    MetaData* GetCompositeMeta() const { return m_composite; }
    u32 GetID() const { return m_id; }

    // Types derived from the owner, appended as they are finalised.
    Array<MetaData*> m_derivedTypes;
    MetaData* m_composite;
    u32 m_id;
};

LF_META_DECLARE(MetaComponent)

// Makes meta a component of composite with the composite's next id.
void CreateMetaComponent(MetaData* meta, MetaData* composite);

// The kinds receive their ids in one fixed order: the first registration of any kind registers
// them all, MetaComponent first, without running their registration functions.
bool MetaKindsRegistered();
void RegisterMetaKinds();
// After teardown the next registration hands the ids out again.
void ForgetMetaKinds();

}
