#include "TestComponents.h"

#include "Containers/Allocation.h"
#include "Engine/Engine.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObjectManager.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

std::string Entry(const char* sign, const char* type, const ObjectComponent& component)
{
    return std::string(sign) + type + " " + std::to_string(component.GetOwner()->GetUniqueId());
}

void RegisterProbeComponentMeta(MetaData* meta)
{
    RegisterComponent<ProbeComponent>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, ProbeComponent, m_value, 1);
    LF_META_ADD_MEMBER(metaClass, ProbeComponent, m_label, 0);
    metaClass->AddGetSet(String::FromLiteral("Speed"), GetMetaData<float>(), 1,
        VariantFunction::FromMethod<&ProbeComponent::GetSpeed>(),
        VariantFunction::FromMethod<&ProbeComponent::SetSpeed>());
    metaClass->AddGetSet(String::FromLiteral("Tag"), GetMetaData<String>(), 0,
        VariantFunction::FromMethod<&ProbeComponent::GetTag>(), VariantFunction::FromMethod<&ProbeComponent::SetTag>());
    meta->Set(metaClass);
}

void RegisterLaterProbeMeta(MetaData* meta)
{
    RegisterComponent<LaterProbe>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, LaterProbe, m_count, 1);
    meta->Set(metaClass);
}

void RegisterProbeShapeMeta(MetaData* meta)
{
    RegisterComponentType<ProbeShape>(meta);
    meta->Set(new DerivedMetaNotInstantiable<ProbeShape>);
}

void RegisterRoundProbeMeta(MetaData* meta)
{
    RegisterRefinedComponent<RoundProbe, ProbeShape>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, RoundProbe, m_radius, 1);
    LF_META_ADD_MEMBER(metaClass, RoundProbe, m_size, 1);
    meta->Set(metaClass);
}

void RegisterSquareProbeMeta(MetaData* meta)
{
    RegisterRefinedComponent<SquareProbe, ProbeShape>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, SquareProbe, m_size, 1);
    meta->Set(metaClass);
}

}

LF_META_DEFINE(ProbeComponent, "ProbeComponent", RegisterProbeComponentMeta)
LF_META_DEFINE(LaterProbe, "LaterProbe", RegisterLaterProbeMeta)
LF_META_DEFINE(ProbeShape, "ProbeShape", RegisterProbeShapeMeta)
LF_META_DEFINE(RoundProbe, "RoundProbe", RegisterRoundProbeMeta)
LF_META_DEFINE(SquareProbe, "SquareProbe", RegisterSquareProbeMeta)

std::vector<std::string>& ComponentLog()
{
    static std::vector<std::string> log;
    return log;
}

void ProbeComponent::Initialize(GameObject* space, Engine* engine)
{
    m_seenSpace = space;
    m_seenEngine = engine;
    m_seenProtoName = GetOwner()->GetProtoName();
    ComponentLog().push_back(Entry("+", "ProbeComponent", *this));
}

void ProbeComponent::Uninitialize(GameObject*, Engine* engine)
{
    ComponentLog().push_back(Entry("-", "ProbeComponent", *this));
    if (m_destroyOnUninitialize.IsValid())
        engine->GetObjectManager()->Destroy(m_destroyOnUninitialize);
}

bool LaterProbe::s_failNextInitialize = false;

void LaterProbe::Initialize(GameObject*, Engine*)
{
    if (s_failNextInitialize) {
        s_failNextInitialize = false;
        throw BadAllocation();
    }
    m_sawEarlierSibling = HasSibling<ProbeComponent>();
    ComponentLog().push_back(Entry("+", "LaterProbe", *this));
}

void LaterProbe::Uninitialize(GameObject*, Engine*)
{
    ComponentLog().push_back(Entry("-", "LaterProbe", *this));
}

}
