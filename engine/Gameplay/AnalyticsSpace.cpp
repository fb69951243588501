#include "Gameplay/AnalyticsSpace.h"

#include "GameObject/SpaceMessages.h"
#include "GameObject/TimeSpace.h"
#include "FileIO/CurlHandle.h"
#include "FileIO/LibCurl.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Gameplay/GameplayMessages.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Settings.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/UserName.h"

namespace Orlavane {

namespace {

void RegisterAnalyticsSpaceMeta(MetaData* meta)
{
    RegisterComponent<AnalyticsSpace>(meta);
    MetaClassBuilder<AnalyticsSpace> metaClass(meta);
    LF_META_MEMBER(metaClass, m_output, 0);
}

}

LF_META_DEFINE(AnalyticsSpace, "AnalyticsSpace", RegisterAnalyticsSpaceMeta)

void AnalyticsSpace::Initialize(GameObject*, Engine*)
{
    m_record.NewSession();
    SendSessionStart();
    BeginLevelRecord();
    // A component has no messager of its own: the space object listens to itself, and the
    // connections go with the object.
    Messager* messager = GetMessager(m_owner);
    if (!messager)
        return;
    auto connect = [&](const char* name, const VariantFunction& handler) {
        messager->Connect(String::FromCString(name), m_owner, handler);
    };
    connect(SpaceMessages::LevelLoaded, VariantFunction::BindMember(this, &AnalyticsSpace::BeginLevelRecord));
    connect("KillPlayer2D", VariantFunction::BindLambda([this](Object*) { ++m_record.m_deaths; }));
    connect("To2D", VariantFunction::BindLambda([this](Object*) { ++m_record.m_switchesTo2D; }));
    connect("To3D", VariantFunction::BindLambda([this](Object*) { ++m_record.m_switchesTo3D; }));
    connect("RespawnTo3D", VariantFunction::BindLambda([this](Object*) { ++m_record.m_switchesTo3D; }));
    connect("LevelCompleted", VariantFunction::BindMember(this, &AnalyticsSpace::OnLevelCompleted));
    connect(GameplayMessages::QuitLevel, VariantFunction::BindMember(this, &AnalyticsSpace::OnQuitLevel));
    connect("PlayerJump", VariantFunction::BindLambda([this](Object*) { ++m_record.m_jumps; }));
}

void AnalyticsSpace::AddFrameTime()
{
    TimeSpace* clock = m_owner->Get<TimeSpace>();
    GameplaySpace* flow = m_owner->Get<GameplaySpace>();
    if (clock && flow)
        m_record.AddFrameTime(clock->m_realStep, flow->m_space2D != nullptr);
}

void AnalyticsSpace::BeginLevelRecord()
{
    GameplaySpace* flow = m_owner->Has<GameplaySpace>() ? m_owner->Get<GameplaySpace>() : nullptr;
    m_record.BeginLevel(flow ? flow->m_currentLevel : String());
}

void AnalyticsSpace::SendSessionStart()
{
    // The build version is looked up only when there is somewhere to send it.
    if (AnalyticsAddress().Range().Empty())
        return;
    m_record.m_build = GetBuildVersion();
    Send(SessionStartQuery(m_record, GetWindowsUserName()));
}

void AnalyticsSpace::SendLevelEnd()
{
    Send(LevelEndQuery(m_record));
}

void AnalyticsSpace::OnQuitLevel()
{
    m_record.m_completed = false;
    SendLevelEnd();
}

void AnalyticsSpace::OnLevelCompleted()
{
    m_record.m_completed = true;
    SendLevelEnd();
}

void AnalyticsSpace::Send(const String& query)
{
    String address = AnalyticsAddress();
    if (address.Range().Empty())
        return;
    CurlHandle handle;
    HttpGet(handle,
        String::Format(
            "%s%s", static_cast<int>(address.Range().Size() + query.Range().Size() + 1), address.CStr(), query.CStr()),
        true);
}

void SendQuitLevel()
{
    GameObject* main = Name::FindObject(StringRange("MainSpace"));
    if (main && main->Has<AnalyticsSpace>())
        if (Messager* messager = GetMessager(main->Get<AnalyticsSpace>()->GetOwner()))
            messager->Send(StringRange(GameplayMessages::QuitLevel));
}

}
