#include "Meta/Components/MetaComponent.h"

#include "Meta/Components/MetaArray.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/Components/MetaHandleHolder.h"
#include "Meta/Components/MetaHashMap.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaKindRegistration.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/MetaClass.h"
#include "Meta/Special/MetaSpecialProperty.h"
#include "Meta/Special/MetaSpecialSerialize.h"
#include "Meta/Special/MetaSpecialStringize.h"

namespace Orlavane {

namespace {

enum class KindsState { none, registering, registered };
KindsState s_kindsState = KindsState::none;

void RegisterMetaComponentMeta(MetaData* meta)
{
    MetaClassBuilder<MetaComponent> metaClass = RegisterMetaKind<MetaComponent>(meta);
    metaClass.Function("GetCompositeMeta", VariantFunction::FromMethod<&MetaComponent::GetCompositeMeta>());
    metaClass.Function("GetID", VariantFunction::FromMethod<&MetaComponent::GetID>());
}

}

LF_META_DEFINE_KIND(MetaComponent, "MetaComponent", RegisterMetaComponentMeta)

void MetaComponent::OnAttach()
{
    m_owner->SetComponentId(static_cast<i32>(m_id));
}

void MetaComponent::Finalize()
{
    if (MetaComposite* composite = m_composite->GetComponent<MetaComposite>())
        composite->Add(m_owner);
}

void CreateMetaComponent(MetaData* meta, MetaData* composite)
{
    meta->Set(MetaOf<MetaComponent>::Record(), new MetaComponent(composite, composite->TakeComponentId()));
}

void AssignComponentId(MetaData* meta)
{
    CreateMetaComponent(meta, GetMetaData<MetaData>());
}

bool MetaKindsRegistered()
{
    return s_kindsState != KindsState::none;
}

void RegisterMetaKinds()
{
    if (s_kindsState != KindsState::none)
        return;
    s_kindsState = KindsState::registering;
    bool defer = MetaData::DeferRegistration();
    MetaData::SetDeferRegistration(true);
    // MetaComponent first (its id serves every other kind's slot), then the kinds in the order
    // of their records.
    MetaData* const kinds[] = {
        MetaOf<MetaComponent>::Record(),
        MetaOf<MetaSpecialProperty>::Record(),
        MetaOf<MetaHashMap>::Record(),
        MetaOf<MetaArray>::Record(),
        MetaOf<MetaInherited>::Record(),
        MetaOf<MetaNumber>::Record(),
        MetaOf<MetaSpecialSerialize>::Record(),
        MetaOf<MetaNotPOD>::Record(),
        MetaOf<MetaComposite>::Record(),
        MetaOf<MetaSpecialStringize>::Record(),
        MetaOf<MetaClass>::Record(),
        MetaOf<MetaHandleHolder>::Record(),
    };
    for (MetaData* kind : kinds)
        kind->Register();
    MetaData::SetDeferRegistration(defer);
    s_kindsState = KindsState::registered;
}

void ForgetMetaKinds()
{
    s_kindsState = KindsState::none;
}

}
