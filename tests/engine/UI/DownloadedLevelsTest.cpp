// The saved downloaded-level list as the pages get it: read once, and never more than its bound.
#include "../Engine/EngineTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "UI/DownloadedLevels.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace Orlavane;

TEST_F(EngineRuntimeTest, TheDownloadedLevelListIsReadWithinItsBound)
{
    std::string dataHome = (m_dir / "data").string();
    FileTestSupport::ScopedEnvironment data("XDG_DATA_HOME", dataHome.c_str());
    std::filesystem::path folder = std::filesystem::path(dataHome) / "Sennacor/Lanternfold";
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "downloadedLevels.json";
    struct Case {
        const char* what;
        std::string content;
        std::string pagesGet;
        bool reported;
    };
    const std::string longest = "[\"" + std::string(DownloadedLevels::MaxListBytes - 4, 'x') + "\"]";
    const std::string tooLong = "[\"" + std::string(DownloadedLevels::MaxListBytes - 3, 'x') + "\"]";
    const Case cases[] = {
        {"a list at the bound", longest, longest, false},
        {"a list a byte over the bound", tooLong, "[]", true},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.content;
        DownloadedLevels::Forget();
        std::size_t reports = m_errors.Count();
        EXPECT_TRUE(DownloadedLevels::Text().Range().View() == c.pagesGet) << c.what;
        EXPECT_EQ(m_errors.Count() > reports, c.reported) << c.what;
        EXPECT_EQ(std::filesystem::file_size(file), c.content.size()) << c.what << ": the file is kept";
    }
    DownloadedLevels::Forget();
}

TEST(DownloadedLevels, OnlyAPlainIdNamesAStagedFile)
{
    struct Case {
        const char* id;
        bool names;
    };
    const Case cases[] = {
        {"3f2a9c1e-0b4d-4e6f-8a7b-1c2d3e4f5a6b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../Levels", false},
        {"id with space", false},
    };
    for (const Case& c : cases) {
        std::string staged = DownloadedLevels::StagedPath(c.id);
        EXPECT_EQ(!staged.empty(), c.names) << c.id;
        if (c.names) {
            EXPECT_EQ(staged, DownloadedLevels::StagingFolder() + c.id);
        }
    }
    EXPECT_TRUE(DownloadedLevels::StagedPath(std::string(65, 'a')).empty()) << "longer than any id the browser makes";
}
