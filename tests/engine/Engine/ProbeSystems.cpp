#include "ProbeSystems.h"

#include "Engine/Engine.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

void Log(const System& system, const char* call)
{
    SystemLog().push_back(std::string(system.GetMeta()->TypeName()) + " " + call);
}

void RegisterProbeSystem(MetaData* meta)
{
    RegisterSystemType<ProbeSystem>(meta);
    MetaClass* members = new MetaClass;
    LF_META_ADD_MEMBER(members, ProbeSystem, m_speed, 1);
    LF_META_ADD_MEMBER(members, ProbeSystem, m_label, 1);
    LF_META_ADD_MEMBER(members, ProbeSystem, m_count, 0);
    members->AddGetSet(String::FromLiteral("Volume"), GetMetaData<float>(), 1,
        VariantFunction::FromMethod<&ProbeSystem::GetVolume>(), VariantFunction::FromMethod<&ProbeSystem::SetVolume>());
    members->AddGetSet(String::FromLiteral("Gain"), GetMetaData<float>(), 0,
        VariantFunction::FromMethod<&ProbeSystem::GetGain>(), VariantFunction::FromMethod<&ProbeSystem::SetGain>());
    meta->Set(members);
}

void RegisterOtherProbeSystem(MetaData* meta)
{
    RegisterSystemType<OtherProbeSystem>(meta);
    MetaClass* members = new MetaClass;
    LF_META_ADD_MEMBER(members, OtherProbeSystem, m_level, 1);
    meta->Set(members);
}

void RegisterDerivedProbeSystem(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<DerivedProbeSystem>);
    CreateMetaInheritable<DerivedProbeSystem, ProbeSystem>(meta);
}

}

LF_META_DEFINE(ProbeSystem, "ProbeSystem", RegisterProbeSystem)
LF_META_DEFINE(OtherProbeSystem, "OtherProbeSystem", RegisterOtherProbeSystem)
LF_META_DEFINE(DerivedProbeSystem, "DerivedProbeSystem", RegisterDerivedProbeSystem)

std::vector<std::string>& SystemLog()
{
    static std::vector<std::string> log;
    return log;
}

void ProbeSystem::Initialize()
{
    m_speedAtInitialize = m_speed;
    m_volumeAtInitialize = m_volume;
    Log(*this, "Initialize");
    // What the program says on the engine once every system is ready.
    if (Engine* engine = Engine::Instance())
        Listen(engine, String::FromLiteral("AudioEvent"), VariantFunction::BindLambda([](Object*, StringRange name) {
            SystemLog().push_back("AudioEvent " + std::string(name.View()));
        }));
}

void ProbeSystem::Update()
{
    Log(*this, "Update");
}

void ProbeSystem::Shutdown()
{
    Log(*this, "Shutdown");
}

void OtherProbeSystem::Initialize()
{
    Log(*this, "Initialize");
}

void OtherProbeSystem::Update()
{
    Log(*this, "Update");
}

void OtherProbeSystem::Shutdown()
{
    Log(*this, "Shutdown");
}

void DerivedProbeSystem::Update()
{
    Log(*this, "Update");
}

}
