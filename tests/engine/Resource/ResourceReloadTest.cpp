#include "Resource/ResourceReload.h"

#include "FileIO/FileChange.h"
#include "FileIO/FileWatcher.h"
#include "Platform/Window/Window.h"
#include "Resource/ResourceManager.h"
#include "Resource/TrrResource.h"

#include "../Platform/Window/WindowTestSupport.h"
#include "ResourceTestRecords.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Orlavane;

TEST_F(ResourceTest, AModifiedFileReloadsTheLoadedResourceOfItsName)
{
    Write("Resources/Extensions.ext", DefaultExtensions);
    Write("Resources/Default/Systems.trr", Tuning(1.0f, 1, 1.0f));
    Write("Resources/Default/Gone.trr", Tuning(1.0f, 1, 1.0f));
    Write("Resources/Default/UI/Page.txt", "page");
    ResourceManager manager(Text("./Resources"));
    manager.LoadDirectory(Text("Default"), true);
    std::filesystem::remove(m_dir / "Resources/Default/Gone.trr");
    // Files the manager does not hold, and a copy of a held name in another folder.
    Write("Resources/Default/Unknown.trr", Tuning(2.0f, 2, 2.0f));
    Write("Resources/Default/Copies/Systems.trr", Tuning(3.0f, 3, 3.0f));
    ASSERT_EQ(m_errors.Count(), 0u);

    struct Case {
        const char* change;
        u8 action;
        bool reloads;
    };
    const Case cases[] = {
        {"/Systems.trr", FileChange::modified, true},
        // Only the name counts: the held resource reads its own file again.
        {"/Copies\\Systems.trr", FileChange::modified, true},
        {"/Systems.trr", FileChange::added, false},
        {"/Systems.trr", FileChange::removed, false},
        {"/Systems.trr", FileChange::renamedOld, false},
        {"/Systems.trr", FileChange::renamedNew, false},
        {"/Unknown.trr", FileChange::modified, false},
        {"/Gone.trr", FileChange::modified, false},
        {"/UI", FileChange::modified, false},
        {"/UI\\", FileChange::modified, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        void* systems = manager.GetTrr("Systems.trr").GetData();
        void* gone = manager.GetTrr("Gone.trr").GetData();
        Write("Resources/Default/Systems.trr", Tuning(5.0f, 5, 5.0f));
        ReloadChangedResource(manager, FileChange{Path(StringRange(c.change)), c.action});
        EXPECT_EQ(manager.GetTrr("Systems.trr").GetData() != systems, c.reloads);
        EXPECT_EQ(manager.GetTrr("Gone.trr").GetData(), gone);
        EXPECT_EQ(manager.GetResources().Count(), 3u);
        EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
    }
    EXPECT_EQ(manager.GetTrr("Systems.trr").As<TuningRecord>()->m_speed, 5.0f);
}

TEST_F(ResourceTest, SavedFilesReloadWhileTheWindowPumpsItsMessages)
{
    Write("Resources/Extensions.ext", DefaultExtensions);
    // Unfinished: it loads what it has (and reports), and an append completes it.
    Write("Resources/Default/Systems.trr", "resource = {\n  TuningRecord = {\n    count = 1,\n");
    Write("Resources/Default/Levels/Hub.trr", Tuning(1.0f, 1, 1.0f));
    Write("Resources/Default/Twice.trr", Tuning(1.0f, 1, 1.0f));
    ResourceManager manager(Text("./Resources"));
    manager.LoadDirectory(Text("Default"), true);
    auto value = [&](const char* name) {
        TuningRecord* record = static_cast<TuningRecord*>(manager.GetTrr(name).GetData());
        return record ? record->m_speed : -1.0f;
    };
    ASSERT_EQ(value("Systems.trr"), 0.0f);

    Window window;
    window.AddEventCallback({&manager, &OnResourceFileChanged});
    FileWatcher watcher(window, Path(StringRange("./Resources/Default")), FileWatcher::ChangeLastWrite);
    ASSERT_TRUE(watcher.IsWatching());
    m_errors.Clear();

    std::ofstream(m_dir / "Resources/Default/Systems.trr", std::ios::app) << "    speed = 2,\n  },\n}\n";
    EXPECT_TRUE(WindowTestSupport::PumpUntil([&] { return value("Systems.trr") == 2.0f; }));
    EXPECT_EQ(manager.GetTrr("Systems.trr").As<TuningRecord>()->m_count, 1);

    // sed writes a new file beside the old one and moves it over it.
    std::string sed =
        "sed -i 's/speed = 1.000000/speed = 3/' '" + (m_dir / "Resources/Default/Levels/Hub.trr").string() + "'";
    ASSERT_EQ(std::system(sed.c_str()), 0);
    EXPECT_TRUE(WindowTestSupport::PumpUntil([&] { return value("Hub.trr") == 3.0f; }));

    // Two saves in a row: the second one's values are what stays.
    Write("Resources/Default/Twice.trr", Tuning(4.0f, 1, 1.0f));
    Write("Resources/Default/Twice.trr", Tuning(5.0f, 1, 1.0f));
    EXPECT_TRUE(WindowTestSupport::PumpUntil([&] { return value("Twice.trr") == 5.0f; }));
    EXPECT_EQ(m_errors.Errors(), std::vector<std::string>());

    // A broken save is reported and the values stay.
    void* systems = manager.GetTrr("Systems.trr").GetData();
    Write("Resources/Default/Systems.trr", "resource = {\n  TuningRecord = {\n    speed = 9,\n");
    const char* failed = "Reloading ./Resources\\Default\\Systems.trr failed; it keeps its previous values.";
    EXPECT_TRUE(WindowTestSupport::PumpUntil([&] { return m_errors.Contains(failed); }))
        << ::testing::PrintToString(m_errors.Errors());
    EXPECT_EQ(manager.GetTrr("Systems.trr").GetData(), systems);
    EXPECT_EQ(value("Systems.trr"), 2.0f);
}
