// The player's settings over their defaults: the player's file read once over
// "DefaultSettings.trr", members it leaves out kept, a damaged file refused whole and moved aside,
// saving through a whole-file replacement, and the build version.
#include "../Resource/ResourceTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "Gameplay/Settings.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

constexpr const char* Defaults =
    "resource = {\n  Settings = {\n    mouseSensitivity = 1.5,\n    inverseMouse = false,\n"
    "    defaultHost = \"levels.example.test\",\n    host = \"\",\n"
    "    useDefaultHost = true,\n    volume = 80,\n  },\n}\n";

class SettingsTest : public ResourceTest {
protected:
    SettingsTest() : m_dataHome(m_dir.Path().string() + "/data"), m_environment("XDG_DATA_HOME", m_dataHome.c_str())
    {
        Write("Resources/Extensions.ext", DefaultExtensions);
        Write("Resources/Default/DefaultSettings.trr", Defaults);
        Write("Resources/Default/HgVersion.txt", "1.2\n");
        StartSettingsAfresh();
    }
    ~SettingsTest() override
    {
        ResourceManager::SetInstance(nullptr);
        StartSettingsAfresh();
    }

    // A new run of the program: a new resource manager, the player's file read again.
    Settings& Run()
    {
        ResourceManager::SetInstance(nullptr);
        m_resources = std::make_unique<ResourceManager>(Text("./Resources"));
        ResourceManager::SetInstance(m_resources.get());
        m_resources->LoadDirectory(Text("Default"), true);
        StartSettingsAfresh();
        return *GetSettings();
    }
    std::filesystem::path PlayerFile() const
    {
        return std::filesystem::path(m_dataHome) / "Sennacor/Lanternfold/Settings.trr";
    }
    void WritePlayerFile(const std::string& members)
    {
        TestSupport::WriteWholeFile(PlayerFile(), "resource = {\n" + members + "\n}\n");
    }

    std::string m_dataHome;
    FileTestSupport::ScopedEnvironment m_environment;
    std::unique_ptr<ResourceManager> m_resources;
};

}

TEST_F(SettingsTest, WithoutAPlayerFileTheDefaultsHoldAndNothingIsReported)
{
    Settings& settings = Run();
    EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 1.5f);
    EXPECT_FLOAT_EQ(settings.m_volume, 80.0f);
    EXPECT_EQ(std::string(settings.ServerHost().CStr()), "levels.example.test");
    EXPECT_EQ(m_errors.Count(), 0u);
    // The object is the defaults' own, the same on every call.
    EXPECT_EQ(GetSettings(), &settings);
}

TEST_F(SettingsTest, APlayerFileWithOnlyVolumeChangesOnlyTheVolumeAndIsReadOncePerRun)
{
    WritePlayerFile("  volume = 40,");
    Settings& settings = Run();
    EXPECT_FLOAT_EQ(settings.m_volume, 40.0f);
    EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 1.5f);
    EXPECT_TRUE(settings.m_useDefaultHost);
    EXPECT_EQ(std::string(settings.m_defaultHost.CStr()), "levels.example.test");
    EXPECT_EQ(m_errors.Count(), 0u);

    // Deleting it changes nothing until the next start.
    std::filesystem::remove(PlayerFile());
    settings.m_volume = 55.0f;
    EXPECT_FLOAT_EQ(GetSettings()->m_volume, 55.0f);
    EXPECT_FLOAT_EQ(Run().m_volume, 80.0f);
}

TEST_F(SettingsTest, SavingMakesTheFoldersAndTheNextRunReadsTheSameValues)
{
    std::filesystem::remove_all(m_dataHome);
    Settings& settings = Run();
    settings.m_volume = 40.0f;
    settings.m_mouseSensitivity = 2.0f;
    settings.m_inverseMouse = true;
    settings.m_host = String::FromLiteral("127.0.0.1:8080");
    settings.m_useDefaultHost = false;
    ASSERT_TRUE(SaveSettings(settings));
    std::string text = TestSupport::ReadWholeFile(PlayerFile());
    EXPECT_NE(text.find("volume = 40"), std::string::npos) << text;
    EXPECT_NE(text.find("mouseSensitivity = 2,"), std::string::npos) << text;
    // Other accounts of the machine may rewrite it.
    EXPECT_EQ(std::filesystem::status(PlayerFile()).permissions() & std::filesystem::perms::group_write,
        std::filesystem::perms::group_write);

    Settings& again = Run();
    EXPECT_FLOAT_EQ(again.m_volume, 40.0f);
    EXPECT_FLOAT_EQ(again.m_mouseSensitivity, 2.0f);
    EXPECT_TRUE(again.m_inverseMouse);
    EXPECT_EQ(std::string(again.ServerHost().CStr()), "127.0.0.1:8080");
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(SettingsTest, ADamagedPlayerFileIsRefusedWholeReportedAndMovedAside)
{
    const char* cases[] = {
        "  volume = 40,\n  mouseSensitivity = { x = 1 },",
        "  volume = \"loud\",",
        "  volume = 40,\n  useDefaultHost = 17,",
        "  volume = nan,",
        "  volume = inf,",
        "  host = \"evil.test/../x\",",
        "  host = \"a:0\",",
        "  host = \"a:65536\",",
        "  defaultHost = \"http://x\",",
        "  volume = 40, { [ ",
        "  Settings = { volume = \"loud\", },",
    };
    for (const char* members : cases) {
        SCOPED_TRACE(members);
        std::filesystem::remove(PlayerFile().string() + ".corrupt");
        WritePlayerFile(members);
        m_errors.Clear();
        Settings& settings = Run();
        EXPECT_FLOAT_EQ(settings.m_volume, 80.0f);
        EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 1.5f);
        EXPECT_TRUE(settings.m_useDefaultHost);
        EXPECT_EQ(std::string(settings.m_host.CStr()), "");
        EXPECT_EQ(std::string(settings.m_defaultHost.CStr()), "levels.example.test");
        EXPECT_TRUE(m_errors.Contains("Settings.trr"));
        EXPECT_FALSE(std::filesystem::exists(PlayerFile()));
        EXPECT_TRUE(std::filesystem::exists(PlayerFile().string() + ".corrupt"));
    }
    // Not a settings file at all, and far too large to be one.
    TestSupport::WriteWholeFile(PlayerFile(), std::string(2 << 20, 'x'));
    EXPECT_FLOAT_EQ(Run().m_volume, 80.0f);
    EXPECT_TRUE(std::filesystem::exists(PlayerFile().string() + ".corrupt"));
    EXPECT_FALSE(std::filesystem::exists(PlayerFile()));
}

TEST_F(SettingsTest, APlayerFileInTheDefaultsOwnFormIsRead)
{
    // A copy of the shipped defaults, edited: its values sit in a "Settings" object.
    WritePlayerFile("  Settings = {\n    volume = 40,\n    inverseMouse = true,\n  },");
    Settings& settings = Run();
    EXPECT_FLOAT_EQ(settings.m_volume, 40.0f);
    EXPECT_TRUE(settings.m_inverseMouse);
    EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 1.5f);
    EXPECT_EQ(m_errors.Count(), 0u);
    EXPECT_TRUE(std::filesystem::exists(PlayerFile()));
}

TEST_F(SettingsTest, OutOfRangeNumbersAreClampedAndGoodHostsAccepted)
{
    Settings settings;
    EXPECT_TRUE(ReadSettingsText(
        StringRange("resource = { volume = 400, mouseSensitivity = 0, host = \"a-b.c:80\", }"), settings));
    EXPECT_FLOAT_EQ(settings.m_volume, 100.0f);
    EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 0.1f);
    EXPECT_TRUE(ReadSettingsText(StringRange("resource = { volume = -3, mouseSensitivity = 99, }"), settings));
    EXPECT_FLOAT_EQ(settings.m_volume, 0.0f);
    EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 10.0f);

    for (const char* host : {"", "localhost", "127.0.0.1:65535", "a.b-c:1"})
        EXPECT_TRUE(IsValidHost(StringRange(host))) << host;
    for (const char* host : {":80", "a:", "a:b", "a b", "a/b", "a:1:2", "a:123456", "é.test", "a\\b"})
        EXPECT_FALSE(IsValidHost(StringRange(host))) << host;
}

TEST_F(SettingsTest, TheBuildVersionLosesItsLineBreakAndIsUnknownWhenEmpty)
{
    Run();
    EXPECT_EQ(std::string(GetBuildVersion().CStr()), "1.2");
    Write("Resources/Default/HgVersion.txt", "1.3");
    // Read once a run.
    EXPECT_EQ(std::string(GetBuildVersion().CStr()), "1.2");
    Run();
    EXPECT_EQ(std::string(GetBuildVersion().CStr()), "1.");
    for (const char* empty : {"", "\n"}) {
        Write("Resources/Default/HgVersion.txt", empty);
        Run();
        m_errors.Clear();
        EXPECT_EQ(std::string(GetBuildVersion().CStr()), "unknown");
        EXPECT_TRUE(m_errors.Contains("HgVersion.txt"));
    }
    std::filesystem::remove(m_dir / "Resources/Default/HgVersion.txt");
    Run();
    EXPECT_EQ(std::string(GetBuildVersion().CStr()), "unknown");
}

TEST_F(SettingsTest, WithoutDefaultSettingsTheBuiltInValuesServe)
{
    std::filesystem::remove(m_dir / "Resources/Default/DefaultSettings.trr");
    WritePlayerFile("  volume = 40,");
    Settings& settings = Run();
    EXPECT_TRUE(m_errors.Contains("DefaultSettings.trr"));
    EXPECT_FLOAT_EQ(settings.m_volume, 40.0f);
    EXPECT_FLOAT_EQ(settings.m_mouseSensitivity, 1.0f);
}

TEST_F(SettingsTest, EveryCallTakesTheDefaultsOfTheResourceManagerInUse)
{
    Settings& first = Run();
    EXPECT_EQ(GetSettings(), &first);
    // Another manager over another defaults file, in the same run: its object is the one read,
    // though the name was last found in the first manager's map.
    std::string changed = Defaults;
    changed.replace(changed.find("1.5"), 3, "2.5");
    Write("Resources/Default/DefaultSettings.trr", changed);
    auto other = std::make_unique<ResourceManager>(Text("./Resources"));
    ResourceManager::SetInstance(other.get());
    other->LoadDirectory(Text("Default"), true);
    m_resources = std::move(other);
    Settings* second = GetSettings();
    EXPECT_FLOAT_EQ(second->m_mouseSensitivity, 2.5f);
    EXPECT_EQ(GetSettings(), second);
    EXPECT_EQ(m_errors.Count(), 0u);
}
