#include "Resource/ResourceReload.h"

#include "FileIO/Path.h"
#include "Resource/ResourceManager.h"
#include "Resource/TrrResource.h"

#include "ResourceTestRecords.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        {"/Systems.trr", FileModifiedAction, true},
        // Only the name counts: the held resource reads its own file again.
        {"/Copies\\Systems.trr", FileModifiedAction, true},
        {"/Systems.trr", 0, false},
        {"/Systems.trr", 1, false},
        {"/Systems.trr", 3, false},
        {"/Systems.trr", 4, false},
        {"/Unknown.trr", FileModifiedAction, false},
        {"/Gone.trr", FileModifiedAction, false},
        {"/UI", FileModifiedAction, false},
        {"/UI\\", FileModifiedAction, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        void* systems = manager.GetTrr("Systems.trr").GetData();
        void* gone = manager.GetTrr("Gone.trr").GetData();
        Write("Resources/Default/Systems.trr", Tuning(5.0f, 5, 5.0f));
        ReloadChangedResource(manager, Path(StringRange(c.change)), c.action);
        EXPECT_EQ(manager.GetTrr("Systems.trr").GetData() != systems, c.reloads);
        EXPECT_EQ(manager.GetTrr("Gone.trr").GetData(), gone);
        EXPECT_EQ(manager.GetResources().Count(), 3u);
        EXPECT_EQ(m_errors.Count(), 0u) << ::testing::PrintToString(m_errors.Errors());
    }
    EXPECT_EQ(manager.GetTrr("Systems.trr").As<TuningRecord>()->m_speed, 5.0f);
}
