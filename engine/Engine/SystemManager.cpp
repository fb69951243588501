#include "Engine/SystemManager.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Engine/EngineMessages.h"
#include "Engine/System.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/Variant.h"
#include "Platform/Clock.h"
#include "Resource/ReloadHooks.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

namespace {

// The manager whose systems a reloaded system file refreshes.
SystemManager* s_reloadTarget = nullptr;

// Made only by the engine.
void RegisterSystemManagerMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<SystemManager>);
}

// A reloaded system file: the running system of its exact type, seen as its most-derived object.
void* FindRunningSystem(MetaData* type)
{
    if (!s_reloadTarget || !type || !InheritsFrom(type, GetMetaData<System>()))
        return nullptr;
    System* system = s_reloadTarget->GetSystem(type);
    if (!system)
        return nullptr;
    void* object = nullptr;
    system->GetVirtualMeta(&object);
    return object;
}

// Every field in registration order, then every property, each through a Variant.
void CopyAllMembers(MetaData* type, void* from, void* to)
{
    MetaClass* members = type->FindComponent<MetaClass>();
    if (!members)
        return;
    for (const RawMember& member : members->m_rawMembers) {
        Variant value = Variant::FromRefVariant(RefVariant(static_cast<char*>(from) + member.offset, member.type));
        RefVariant::ConvertCopy(
            RefVariant(static_cast<char*>(to) + member.offset, member.type), RefVariant::FromVariant(value));
    }
    RefVariant source(from, type);
    RefVariant destination(to, type);
    for (const GetSetMember& member : members->m_getSetMembers) {
        Variant value;
        members->CallGetter(member, source, value);
        Variant ignored;
        member.setter.Call2(ignored, destination, RefVariant::FromVariant(value));
    }
}

}

LF_META_DEFINE(SystemManager, "SystemManager", RegisterSystemManagerMeta)
LF_META_DEFINE(Array<float>, "Array<float>", RegisterArrayMeta<float>)

SystemManager::SystemManager()
{
    s_reloadTarget = this;
    GetReloadHooks().findRunningSystem = &FindRunningSystem;
}

SystemManager::~SystemManager()
{
    for (System* system : m_systems) {
        void* object = nullptr;
        MetaData* type = system->GetVirtualMeta(&object);
        type->SetComponentId(-1);
        type->Delete(object);
    }
    m_systems = Array<System*>();
    if (s_reloadTarget == this) {
        s_reloadTarget = nullptr;
        GetReloadHooks().findRunningSystem = nullptr;
    }
}

void SystemManager::CreateSystems(const Array<String>& names)
{
    std::size_t count = names.Size();
    if (count > MaxSystems) {
        LF_ERROR("The list of systems holds %zu names; only the first %zu are made.", count, MaxSystems);
        count = MaxSystems;
    }
    for (std::size_t i = 0; i < count; ++i)
        CreateSystem(GetResourceRef(String::Concat(names[i].Range(), StringRange(".trr")).Range()));
}

System* SystemManager::CreateSystem(const RefVariant& templateObject)
{
    if (!templateObject.GetData())
        return nullptr;
    System* system = templateObject.As<System>();
    if (!system)
        return nullptr;
    void* source = nullptr;
    MetaData* type = system->GetVirtualMeta(&source);
    // Each system is the one service of its kind: a second of a type would run every frame while
    // every lookup found only one of the two.
    LF_FAIL_IF(
        FindSystem(type), nullptr, "%s is listed twice among the systems; only the first is made.", type->TypeName());
    void* created = type->New();
    if (!created)
        return nullptr;
    CopyAllMembers(type, source, created);
    System* running = static_cast<System*>(RefVariant(created, type).As<System>());
    type->SetComponentId(static_cast<i32>(m_systems.Size()));
    m_systems.PushBack(running);
    return running;
}

void SystemManager::InitializeAll()
{
    for (System* system : m_systems)
        system->Initialize();
}

void SystemManager::Update()
{
    double frequency = static_cast<double>(Clock::Frequency());
    std::size_t count = m_systems.Size();
    // Systems are only ever appended, so the names change only when the list has grown.
    if (m_systemNames.Size() != count) {
        m_systemNames.Resize(count);
        for (std::size_t i = 0; i < count; ++i)
            m_systemNames[i] = m_systems[i]->GetMeta()->Name();
    }
    m_systemTimes.Resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        u64 start = Clock::Counter();
        m_systems[i]->Update();
        u64 end = Clock::Counter();
        m_systemTimes[i] += static_cast<float>(static_cast<double>(end - start) / frequency * 1000.0);
    }
    if (++m_frameCounter < ReportInterval)
        return;
    for (float& time : m_systemTimes)
        time /= static_cast<float>(m_frameCounter);
    SendStatistics();
    m_systemTimes.Clear();
    m_frameCounter = 0;
}

void SystemManager::SendStatistics()
{
    // The HUD page shows them; until it exists there is nothing to send to.
    GameObject* hud = Name::FindObject(StringRange("HUDBrowser"));
    if (!hud)
        return;
    if (Messager* messager = GetMessager(hud))
        messager->Send(StringRange(EngineMessages::SystemTimes), m_systemTimes);
    // The handlers of the first message may have destroyed the page.
    hud = Name::FindObject(StringRange("HUDBrowser"));
    if (!hud)
        return;
    if (Messager* messager = GetMessager(hud))
        messager->Send(StringRange(EngineMessages::SystemNames), m_systemNames);
}

void SystemManager::ShutdownAll()
{
    for (System* system : m_systems)
        system->Shutdown();
}

System* SystemManager::FindSystem(MetaData* type) const
{
    // The type's record holds its position, so a lookup needs no walk of the list.
    i32 index = type->ComponentId();
    if (index < 0 || static_cast<std::size_t>(index) >= m_systems.Size())
        return nullptr;
    System* system = m_systems[static_cast<std::size_t>(index)];
    return system->GetMeta() == type ? system : nullptr;
}

System* SystemManager::GetSystem(MetaData* type) const
{
    System* system = FindSystem(type);
    if (!system)
        LF_ERROR("%s is not a system!", type->TypeName());
    return system;
}

bool SystemManager::HasSystem(MetaData* type) const
{
    return GetSystem(type) != nullptr;
}

}
