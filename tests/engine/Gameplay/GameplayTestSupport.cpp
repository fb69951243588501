#include "GameplayTestSupport.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/MetaNumber.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/VariantFunction.h"

#include <cmath>
#include <cstdio>

namespace Orlavane {

namespace {

void RegisterGameplayProbeMeta(MetaData* meta)
{
    RegisterComponent<GameplayProbe>(meta);
    MetaClass* metaClass = new MetaClass;
    LF_META_ADD_MEMBER(metaClass, GameplayProbe, m_label, 0);
    meta->Set(metaClass);
}

void RegisterMessageRecorderMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<MessageRecorder>);
}

std::string Describe(const RefVariant& value)
{
    MetaData* type = value.GetType();
    if (!type)
        return "<none>";
    if (type == GetMetaData<String>() || type == GetMetaData<StringRange>())
        return std::string(value.ToStringRange().View());
    if (type == GetMetaData<bool>())
        return *static_cast<bool*>(value.GetData()) ? "true" : "false";
    if (type->HasComponent<MetaNumber>()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.ToNumber());
        return text;
    }
    if (type == GetMetaData<GameObject>()) {
        GameObject* object = static_cast<GameObject*>(value.GetData());
        return object ? std::string(object->GetNameText().Range().View()) : "<null>";
    }
    return "<" + std::string(type->TypeName()) + ">";
}

}

LF_META_DEFINE(GameplayProbe, "GameplayProbe", RegisterGameplayProbeMeta)
LF_META_DEFINE(MessageRecorder, "MessageRecorder", RegisterMessageRecorderMeta)

std::vector<std::string>& ProbeLog()
{
    static std::vector<std::string> log;
    return log;
}

void GameplayProbe::OnInitialize(GameObject*, Engine*)
{
    ProbeLog().push_back(std::string(m_label.CStr()) + " init");
}

void GameplayProbe::OnUninitialize(GameObject*, Engine*)
{
    ProbeLog().push_back(std::string(m_label.CStr()) + " uninit");
}

void GameplayProbe::Update(float dt)
{
    char text[32];
    std::snprintf(text, sizeof text, " update %g", dt);
    ProbeLog().push_back(m_label.CStr() + std::string(text));
    if (void (*hook)(GameplayProbe&) = m_onUpdate) {
        m_onUpdate = nullptr;
        hook(*this);
    }
}

void GameplayProbe::OnActivate()
{
    ProbeLog().push_back(std::string(m_label.CStr()) + " activate");
}

void GameplayProbe::OnDeactivate()
{
    ProbeLog().push_back(std::string(m_label.CStr()) + " deactivate");
}

void MessageRecorder::Record(Object* sender, const char* name)
{
    VariantFunctionPtr invoker = [](Variant&, RefVariant** args) {
        Entry* entry = VariantFunction::BoundPointer<Entry>(args);
        std::string line = entry->name;
        for (std::size_t slot = 2; slot < VariantFunction::ArgumentSlots && args[slot]; ++slot)
            line += " " + Describe(*args[slot]);
        entry->recorder->lines.push_back(line);
    };
    m_entries.push_back(Entry{this, name});
    Listen(sender, String::FromCString(name), VariantFunction::BindPointer(&m_entries.back(), invoker));
}

std::vector<std::string> MessageRecorder::Take()
{
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

}

using namespace Orlavane;

GameplayTest::GameplayTest()
{
    ProbeLog().clear();
    WriteSystems("Gameplay, Input");
    WriteSystem("Gameplay", "");
    WriteSystem("Input", "");
    WriteMainSpace("");
}

GameplayTest::~GameplayTest()
{
    ProbeLog().clear();
}

void GameplayTest::WriteMainSpace(const std::string& extra)
{
    WritePrototype("MainSpace",
        "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n"
        "    AnalyticsSpace = { },\n    ProjectedSpace = { },\n"
            + extra);
}

void GameplayTest::StartGameplay()
{
    Start();
    Systems().InitializeAll();
    for (TimeSpace* clock : m_engine->GetTimeSpaces())
        clock->Update(m_counter, Frequency);
}

void GameplayTest::Frame(double seconds)
{
    u64 ticks = static_cast<u64>(std::llround(seconds * Frequency));
    // A clock made since the last frame starts from the last reading, not from 0.
    for (TimeSpace* clock : m_engine->GetTimeSpaces()) {
        if (clock->m_lastCounter == 0)
            clock->Update(m_counter, Frequency);
    }
    m_counter += ticks;
    for (TimeSpace* clock : m_engine->GetTimeSpaces())
        clock->Update(m_counter, Frequency);
    Systems().Update();
}

void GameplayTest::Destroy(GameObject* object)
{
    m_engine->GetObjectManager()->Destroy(object->GetHandle());
    m_engine->GetObjectManager()->Update();
}
