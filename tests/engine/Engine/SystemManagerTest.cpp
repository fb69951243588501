#include "EngineTestSupport.h"

#include "Engine/SystemManager.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Clock.h"
#include "Resource/Resource.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

std::vector<std::string> TypesOf(const SystemManager& systems)
{
    std::vector<std::string> types;
    for (System* system : systems.GetSystems())
        types.emplace_back(system->GetMeta()->TypeName());
    return types;
}

// A counter that moves on by exactly one millisecond at every read: each system's update, read
// before and after, then takes exactly that long.
u64 s_fakeCounter = 0;

u64 FakeCounter()
{
    s_fakeCounter += Clock::Frequency() / 1000;
    return s_fakeCounter;
}

struct FakeClock {
    FakeClock() { Clock::SetSource(&FakeCounter); }
    ~FakeClock() { Clock::SetSource(nullptr); }
};

std::vector<std::string> Texts(const Array<String>& texts)
{
    std::vector<std::string> out;
    for (const String& text : texts)
        out.emplace_back(text.CStr());
    return out;
}

}

TEST_F(EngineRuntimeTest, SystemsAreMadeFromTheirFilesInTheOrderSystemsTrrGives)
{
    struct Case {
        std::string list;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"ProbeSystem, OtherProbeSystem", {"ProbeSystem", "OtherProbeSystem"}},
        {"OtherProbeSystem, DerivedProbeSystem, ProbeSystem",
            {"OtherProbeSystem", "DerivedProbeSystem", "ProbeSystem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        WriteSystems(c.list);
        WriteSystem("ProbeSystem", "speed = 2.5, label = \"lamp\", count = 3, volume = 0.5, gain = 4,");
        WriteSystem("DerivedProbeSystem", "speed = 7,");
        WriteSystem("OtherProbeSystem", "level = 9,");
        Start();
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        EXPECT_EQ(TypesOf(Systems()), c.types);
        EXPECT_EQ(Texts(m_engine->m_systems), c.types);
        // Each type knows its place in the list.
        for (std::size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(MetaData::FindByName(StringRange(c.types[i].c_str()))->ComponentId(), static_cast<i32>(i));

        // The running system is a copy of the file's values, fields and properties alike, before
        // it is initialised.
        ProbeSystem* probe = Systems().GetSystem<ProbeSystem>();
        ASSERT_NE(probe, nullptr);
        EXPECT_NE(static_cast<void*>(probe), GetResourceRef(StringRange("ProbeSystem.trr")).GetData());
        EXPECT_EQ(probe->m_speed, 2.5f);
        EXPECT_EQ(probe->m_label, StringRange("lamp"));
        EXPECT_EQ(probe->m_count, 3);
        EXPECT_EQ(probe->m_volume, 0.5f);
        EXPECT_EQ(probe->m_gain, 4.0f);
        EXPECT_EQ(Systems().GetSystem<OtherProbeSystem>()->m_level, 9);
        SystemLog().clear();
        Systems().InitializeAll();
        EXPECT_EQ(probe->m_speedAtInitialize, 2.5f);
        EXPECT_EQ(probe->m_volumeAtInitialize, 0.5f);

        // Updates, their statistics and the teardown follow the same order.
        SystemLog().clear();
        Systems().Update();
        std::vector<std::string> updates;
        for (const std::string& type : c.types)
            updates.push_back(type + " Update");
        EXPECT_EQ(SystemLog(), updates);
        EXPECT_EQ(Texts(Systems().GetSystemNames()), c.types);

        SystemLog().clear();
        m_engine.reset();
        std::vector<std::string> shutdowns;
        for (const std::string& type : c.types)
            shutdowns.push_back(type + " Shutdown");
        EXPECT_EQ(SystemLog(), shutdowns);
        EXPECT_EQ(GetMetaData<ProbeSystem>()->ComponentId(), -1);
    }
}

TEST_F(EngineRuntimeTest, AskingForATypeThatIsNoListedSystemReportsAndGivesNull)
{
    // A missing file and a file holding no system are reported by the layers that read them and
    // passed over, and so is a type listed again; the systems around them are made.
    WriteSystems("ProbeSystem, Missing, Words, ProbeSystem, OtherProbeSystem");
    WriteSystem("ProbeSystem", "");
    WriteSystem("OtherProbeSystem", "");
    Write("Words.trr", "resource = {\n  StringArray = [ a, b ],\n}\n");
    Start();
    EXPECT_EQ(TypesOf(Systems()), (std::vector<std::string>{"ProbeSystem", "OtherProbeSystem"}));
    EXPECT_TRUE(m_errors.Contains("Missing.trr"));
    EXPECT_TRUE(m_errors.Contains("StringArray"));
    EXPECT_EQ(m_errors.Count("ProbeSystem is listed twice among the systems; only the first is made."), 1u);
    EXPECT_EQ(GetSystem<ProbeSystem>(), Systems().GetSystems()[0]);
    m_errors.Clear();

    struct Case {
        MetaData* type;
        const char* report;
    };
    const Case cases[] = {
        {GetMetaData<System>(), "System is not a system!"},
        // A system type derived from a listed one is a type of its own.
        {GetMetaData<DerivedProbeSystem>(), "DerivedProbeSystem is not a system!"},
        {GetMetaData<String>(), "String is not a system!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(Systems().GetSystem(c.type), nullptr);
        EXPECT_EQ(m_errors.Count(c.report), 1u);
        EXPECT_FALSE(Systems().HasSystem(c.type));
        EXPECT_EQ(m_errors.Count(c.report), 2u);
    }
    EXPECT_TRUE(Systems().HasSystem(GetMetaData<OtherProbeSystem>()));
    EXPECT_EQ(GetSystem<OtherProbeSystem>(), Systems().GetSystems()[1]);
    EXPECT_EQ(m_errors.Count(), 6u);
}

TEST_F(EngineRuntimeTest, StatisticsAverageTenFramesForTheHudAndStartAgainFromZero)
{
    WriteSystems("OtherProbeSystem, ProbeSystem");
    WriteSystem("ProbeSystem", "");
    WriteSystem("OtherProbeSystem", "");
    WritePrototype("HUDBrowser", "");
    Start();

    // Without the HUD the reports go nowhere, silently.
    for (u32 frame = 1; frame <= SystemManager::ReportInterval; ++frame)
        Systems().Update();
    EXPECT_EQ(Systems().GetFrameCounter(), 0u);
    EXPECT_TRUE(Systems().GetSystemTimes().Empty());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    GameObject* hud = Create("HUDBrowser", nullptr, "HUDBrowser");
    ASSERT_NE(hud, nullptr);
    std::vector<std::string> received;
    std::vector<float> sentTimes;
    std::vector<std::string> sentNames;
    m_engine->Listen(
        hud, String::FromLiteral("SystemTimes"), VariantFunction::BindLambda([&](Object*, Array<float>* times) {
            received.push_back("SystemTimes");
            sentTimes.assign(times->begin(), times->end());
        }));
    m_engine->Listen(
        hud, String::FromLiteral("SystemNames"), VariantFunction::BindLambda([&](Object*, Array<String>* names) {
            received.push_back("SystemNames");
            sentNames = Texts(*names);
        }));

    // Every system update now takes exactly one millisecond.
    FakeClock clock;
    for (u32 frame = 1; frame < SystemManager::ReportInterval; ++frame)
        Systems().Update();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(Systems().GetFrameCounter(), SystemManager::ReportInterval - 1);
    for (float sum : Systems().GetSystemTimes())
        EXPECT_NEAR(sum, 9.0f, 1e-3f);

    Systems().Update();
    EXPECT_EQ(received, (std::vector<std::string>{"SystemTimes", "SystemNames"}));
    EXPECT_EQ(sentNames, (std::vector<std::string>{"OtherProbeSystem", "ProbeSystem"}));
    // Ten sums of one millisecond, divided by the ten frames.
    ASSERT_EQ(sentTimes.size(), 2u);
    for (float average : sentTimes)
        EXPECT_NEAR(average, 1.0f, 1e-4f);
    EXPECT_EQ(Systems().GetFrameCounter(), 0u);
    EXPECT_TRUE(Systems().GetSystemTimes().Empty());

    // The eleventh frame holds its own time only.
    Systems().Update();
    EXPECT_EQ(Systems().GetFrameCounter(), 1u);
    ASSERT_EQ(Systems().GetSystemTimes().Size(), 2u);
    for (float sum : Systems().GetSystemTimes())
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(EngineRuntimeTest, AReloadedSystemFileCopiesOnlyItsReloadableValuesIntoTheRunningSystem)
{
    WriteSystems("ProbeSystem");
    WriteSystem("ProbeSystem", "speed = 1, label = \"old\", count = 2, volume = 0.25, gain = 3,");
    WriteSystem("OtherProbeSystem", "level = 4,");
    Start();
    ProbeSystem* probe = GetSystem<ProbeSystem>();
    ASSERT_NE(probe, nullptr);
    // The running system has moved on from its file.
    probe->m_count = 20;
    probe->m_gain = 30.0f;

    WriteSystem("ProbeSystem", "speed = 5, label = \"new\", count = 6, volume = 0.75, gain = 7,");
    m_engine->GetResourceManager()->GetResource(StringRange("ProbeSystem.trr"))->Reload();
    EXPECT_EQ(GetSystem<ProbeSystem>(), probe);
    EXPECT_EQ(probe->m_speed, 5.0f);
    EXPECT_EQ(probe->m_label, StringRange("new"));
    EXPECT_EQ(probe->m_volume, 0.75f);
    EXPECT_EQ(probe->m_count, 20);
    EXPECT_EQ(probe->m_gain, 30.0f);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    // A system file whose type does not run reloads on its own and touches no system.
    WriteSystem("OtherProbeSystem", "level = 8,");
    m_engine->GetResourceManager()->GetResource(StringRange("OtherProbeSystem.trr"))->Reload();
    EXPECT_EQ(m_errors.Count("OtherProbeSystem is not a system!"), 1u);
    EXPECT_EQ(GetResourceRef(StringRange("OtherProbeSystem.trr")).As<OtherProbeSystem>()->m_level, 8);
    EXPECT_EQ(probe->m_speed, 5.0f);
}
