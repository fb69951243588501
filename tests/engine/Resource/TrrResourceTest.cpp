#include "Resource/TrrResource.h"

#include "Meta/MetaData.h"

#include "ResourceTestRecords.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Orlavane;

namespace {

// The running copy the reload hooks hand out, and what they were called with.
TuningRecord* s_running = nullptr;
int s_prototypeCalls = 0;
bool s_isPrototype = false;

bool RefreshPrototype(const RefVariant&)
{
    ++s_prototypeCalls;
    return s_isPrototype;
}

void* FindRunning(MetaData* type)
{
    return type == GetMetaData<TuningRecord>() ? s_running : nullptr;
}

class TrrResourceTest : public ResourceTest {
protected:
    TrrResourceTest() : m_hooks(ReloadHooks{&RefreshPrototype, &FindRunning})
    {
        s_running = &m_running;
        s_prototypeCalls = 0;
        s_isPrototype = false;
        m_running.m_speed = 10.0f;
        m_running.m_label = String::FromLiteral("running");
        m_running.m_count = 11;
        m_running.m_volume = 12.0f;
        m_running.m_gain = 13.0f;
    }
    ~TrrResourceTest() override { s_running = nullptr; }

    // A resource named and loaded as the manager does it.
    void Load(const std::string& relative, const std::string& content, const char* name = nullptr)
    {
        Write(relative, content);
        m_resource.SetName(String::FromCString(name ? name : ("./" + relative).c_str()));
        m_resource.Load(m_resource.GetName());
    }
    TuningRecord* Object() const { return m_resource.GetObject().As<TuningRecord>(); }

    ScopedReloadHooks m_hooks;
    TuningRecord m_running;
    TrrResource m_resource;
};

}

TEST_F(TrrResourceTest, ReadsTheTypedObjectAndPassesItsBareFileName)
{
    Load("Resources/Default/Prototypes/MainSpace.trr", Tuning(1.5f, 2, 0.75f, "\"main\""),
        "./Resources\\Default\\Prototypes/MainSpace.trr");
    ASSERT_EQ(m_errors.Errors(), std::vector<std::string>());
    EXPECT_TRUE(m_resource.IsTrr());
    ASSERT_EQ(m_resource.GetObject().GetType(), GetMetaData<TuningRecord>());
    TuningRecord* object = Object();
    EXPECT_EQ(object->m_speed, 1.5f);
    EXPECT_EQ(object->m_label, StringRange("main"));
    EXPECT_EQ(object->m_count, 2);
    EXPECT_EQ(object->m_volume, 0.75f);
    EXPECT_EQ(object->m_fileName, StringRange("MainSpace"));

    // From memory, the path only names the object.
    TrrResource fromMemory;
    std::string text = Tuning(4.0f, 5, 6.0f);
    fromMemory.LoadFromMemory(Text("./Levels/Hub.level.trr"), StringRange(text));
    EXPECT_EQ(fromMemory.GetObject().As<TuningRecord>()->m_fileName, StringRange("Hub.level"));
    EXPECT_EQ(fromMemory.GetObject().As<TuningRecord>()->m_count, 5);

    m_resource.Unload();
    EXPECT_EQ(m_resource.GetObject().GetData(), nullptr);
}

TEST_F(TrrResourceTest, ReloadCopiesOnlyReloadableValuesIntoTheRunningCopy)
{
    Load("Resources/Default/Audio.trr", Tuning(1.0f, 2, 3.0f));
    void* first = m_resource.GetObject().GetData();
    Write("Resources/Default/Audio.trr", Tuning(5.0f, 6, 7.0f, "\"edited\""));
    m_resource.Reload();
    EXPECT_EQ(m_errors.Errors(), std::vector<std::string>());
    EXPECT_EQ(s_prototypeCalls, 1);

    // The resource holds the new object whole.
    EXPECT_NE(m_resource.GetObject().GetData(), first);
    EXPECT_EQ(Object()->m_count, 6);
    // The running copy takes the fields and properties registered with the reload flag only.
    EXPECT_EQ(m_running.m_speed, 5.0f);
    EXPECT_EQ(m_running.m_label, StringRange("edited"));
    EXPECT_EQ(m_running.m_volume, 7.0f);
    EXPECT_EQ(m_running.m_count, 11);
    EXPECT_EQ(m_running.m_gain, 13.0f);

    // A prototype refreshes its live objects instead; no running system is looked for.
    s_isPrototype = true;
    Write("Resources/Default/Audio.trr", Tuning(8.0f, 9, 10.0f));
    m_resource.Reload();
    EXPECT_EQ(s_prototypeCalls, 2);
    EXPECT_EQ(Object()->m_speed, 8.0f);
    EXPECT_EQ(m_running.m_speed, 5.0f);
}

TEST_F(TrrResourceTest, ABrokenSaveKeepsThePreviousValuesAndReports)
{
    const std::string path = "Resources/Default/Audio.trr";
    const std::string broken[] = {
        "",
        "resource = { TuningRecord = { speed = 9, count = ",
        "resource = { TuningRecord = { speed = 9, label = \"open, }, }",
        "resource = { Unknown = { speed = 9, }, }",
        "settings = { TuningRecord = { speed = 9, }, }",
        "resource = { }",
    };
    Load(path, Tuning(1.0f, 2, 3.0f));
    void* original = m_resource.GetObject().GetData();
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Write(path, text);
        m_errors.Clear();
        m_resource.Reload();
        EXPECT_TRUE(m_errors.Contains("Reloading ./Resources/Default/Audio.trr failed; it keeps its previous values."))
            << ::testing::PrintToString(m_errors.Errors());
        EXPECT_EQ(m_resource.GetObject().GetData(), original);
        EXPECT_EQ(Object()->m_speed, 1.0f);
        EXPECT_EQ(m_running.m_speed, 10.0f);
        EXPECT_EQ(s_prototypeCalls, 0);
    }
    // A deleted file is no better.
    std::filesystem::remove(m_dir / path);
    m_errors.Clear();
    m_resource.Reload();
    EXPECT_TRUE(m_errors.Contains("Failed to open file"));
    EXPECT_EQ(m_resource.GetObject().GetData(), original);

    // The next good save reloads as usual.
    Write(path, Tuning(4.0f, 2, 3.0f));
    m_errors.Clear();
    m_resource.Reload();
    EXPECT_EQ(m_errors.Count(), 0u);
    EXPECT_EQ(Object()->m_speed, 4.0f);
    EXPECT_EQ(m_running.m_speed, 4.0f);
}
