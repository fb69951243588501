#include "FileIO/Path.h"

#include "ErrorCapture.h"
#include "FileTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Orlavane;
using FileTestSupport::ScopedEnvironment;

namespace {

std::string Text(StringRange range)
{
    return std::string(range.View());
}

bool Inside(StringRange range, const Path& path)
{
    StringRange text = path.Text();
    return range.first >= text.first && range.last <= text.last;
}

}

TEST(Path, ParseTable)
{
    struct Case {
        const char* text;
        bool isFile;
        const char* parsed; // the text after parsing
        const char* fileName;
        const char* extension;
        bool illFormed;
    };
    const Case cases[] = {
        {"./Resources/Default", false, "./Resources/Default\\", "", "", false},
        {"./Resources/Default/", false, "./Resources/Default/", "", "", false},
        {".\\Resources\\Default\\", false, ".\\Resources\\Default\\", "", "", false},
        {"./Resources/Default/Systems.trr", true, "./Resources/Default/Systems.trr", "Systems.trr", "trr", false},
        {".\\Resources\\Default\\Systems.trr", true, ".\\Resources\\Default\\Systems.trr", "Systems.trr", "trr", false},
        {"./Resources\\UI/page.htm", true, "./Resources\\UI/page.htm", "page.htm", "htm", false},
        {"x/archive.tar.gz", true, "x/archive.tar.gz", "archive.tar.gz", "gz", false},
        {"./Default.bin", true, "./Default.bin", "Default.bin", "bin", false},
        {"/Systems.trr", true, "/Systems.trr", "Systems.trr", "trr", false},
        {"/UI\\menu.js", true, "/UI\\menu.js", "menu.js", "js", false},
        {"a/.b", true, "a/.b", ".b", "b", false},
        {"a/b.", true, "a/b.", "b.", "", false},
        {"a/b/..", false, "a/b/..\\", "", "", false},
        {"a/b./c", false, "a/b./c\\", "", "", false},
        {"./x", false, "./x\\", "", "", false},
        {"x", false, "x\\", "", "", false},
        // A dot in a folder name is not an extension.
        {"/home/u/.local/share/Sennacor", false, "/home/u/.local/share/Sennacor\\", "", "", false},
        {"a/b.c/d", false, "a/b.c/d\\", "", "", false},
        // Without a separator before the name the path is ill formed, and read as a bare name.
        {"Default.bin", true, "Default.bin", "Default.bin", "bin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::ErrorCapture errors;
        Path path{StringRange(c.text)};
        EXPECT_EQ(Text(path.Text()), c.parsed);
        EXPECT_EQ(path.IsFile(), c.isFile);
        EXPECT_EQ(errors.Contains(std::string("Path was ill formed: '") + c.text + "'"), c.illFormed);
        EXPECT_EQ(errors.Count(), c.illFormed ? 1u : 0u);
        errors.Clear();
        if (c.isFile) {
            EXPECT_EQ(Text(path.GetFileName()), c.fileName);
            EXPECT_EQ(Text(path.GetExtension()), c.extension);
            EXPECT_EQ(Text(path.GetExtensionWithDot()), std::string(".") + c.extension);
            EXPECT_TRUE(Inside(path.GetFileName(), path));
            EXPECT_EQ(errors.Count(), 0u);
        } else {
            EXPECT_TRUE(path.GetFileName().Empty());
            EXPECT_TRUE(path.GetExtension().Empty());
            EXPECT_TRUE(path.GetExtensionWithDot().Empty());
            EXPECT_EQ(errors.Count("Cannot get the extension of a directory path!"), 3u);
        }
        // Parsing a parsed path changes nothing.
        Path again{path.Text()};
        EXPECT_EQ(Text(again.Text()), c.parsed);
        EXPECT_EQ(again.IsFile(), c.isFile);
    }
}

TEST(Path, CopiesKeepTheirRangesOnTheirOwnText)
{
    auto* source = new Path(StringRange("./Resources/Default/Systems.trr"));
    Path copy(*source);
    Path assigned{StringRange("./a/much/longer/folder/name/than/before/x.y")};
    assigned = *source;
    Path folder{StringRange("./Resources/Default")};
    Path folderCopy(folder);
    delete source;

    for (const Path* path : {&copy, &assigned}) {
        EXPECT_EQ(Text(path->Text()), "./Resources/Default/Systems.trr");
        EXPECT_EQ(Text(path->GetFileName()), "Systems.trr");
        EXPECT_EQ(Text(path->GetExtension()), "trr");
        EXPECT_TRUE(Inside(path->GetFileName(), *path));
        EXPECT_TRUE(Inside(path->GetExtension(), *path));
    }
    EXPECT_FALSE(folderCopy.IsFile());
    EXPECT_EQ(Text(folderCopy.Text()), "./Resources/Default\\");

    Path empty;
    Path emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.Text().Empty());
    EXPECT_FALSE(emptyCopy.IsFile());
    assigned = empty;
    EXPECT_TRUE(assigned.Text().Empty());
}

TEST(Path, MakeAbsoluteFoldsAgainstTheWorkingDirectory)
{
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    std::string cwd = folder;

    struct Case {
        const char* text;
        std::string absolute;
        bool isFile;
    };
    const Case cases[] = {
        {"./a/../b/./c.trr", cwd + "/b/c.trr", true},
        {".\\Resources\\Default", cwd + "/Resources/Default/", false},
        {"/tmp/x/../y.z", "/tmp/y.z", true},
        {"/../..\\q.r", "/q.r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::ErrorCapture errors;
        Path path{StringRange(c.text)};
        path.MakeAbsolute();
        EXPECT_EQ(Text(path.Text()), c.absolute);
        EXPECT_EQ(path.IsFile(), c.isFile);
        EXPECT_EQ(errors.Count(), 0u);
    }
}

TEST(Path, CreateDirectoriesMakesEveryMissingParentOnce)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    std::string root = temp.Path().string();

    Path file{StringRange(root + "/d1/d2/f.trr")};
    file.CreateDirectories();
    EXPECT_TRUE(std::filesystem::is_directory(temp / "d1/d2"));
    EXPECT_FALSE(std::filesystem::exists(temp / "d1/d2/f.trr"));
    file.CreateDirectories();

    Path folder{StringRange(root + "\\e1\\e2")};
    folder.CreateDirectories();
    EXPECT_TRUE(std::filesystem::is_directory(temp / "e1/e2"));
    EXPECT_EQ(errors.Count(), 0u);

    // A file in the way of a folder.
    TestSupport::WriteWholeFile(temp / "plain", "x");
    Path blocked{StringRange(root + "/plain/sub/g.trr")};
    blocked.CreateDirectories();
    EXPECT_TRUE(errors.Contains("Failed to create directory with error = '20'"));
}

TEST(Path, AppDataFollowsTheDataHome)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    std::string dataHome = (temp / "data").string();
    {
        ScopedEnvironment data("XDG_DATA_HOME", dataHome.c_str());
        Path settings = Path::AppData("Sennacor/Lanternfold/Settings.trr");
        EXPECT_EQ(Text(settings.Text()), dataHome + "/Sennacor/Lanternfold/Settings.trr");
        EXPECT_EQ(Text(settings.GetFileName()), "Settings.trr");
        EXPECT_TRUE(std::filesystem::is_directory(dataHome));
        Path downloads = Path::AppData("Sennacor/Lanternfold/Downloads/");
        EXPECT_FALSE(downloads.IsFile());
        EXPECT_EQ(Text(downloads.Text()), dataHome + "/Sennacor/Lanternfold/Downloads/");
    }
    {
        // Unset or relative, the data home falls back to ~/.local/share.
        std::string home = (temp / "home").string();
        ScopedEnvironment homeVariable("HOME", home.c_str());
        for (const char* value : {static_cast<const char*>(nullptr), "relative/data"}) {
            ScopedEnvironment data("XDG_DATA_HOME", value);
            Path save = Path::AppData("Sennacor/Lanternfold/Save.trr");
            EXPECT_EQ(Text(save.Text()), home + "/.local/share/Sennacor/Lanternfold/Save.trr");
        }
        EXPECT_TRUE(std::filesystem::is_directory(temp / "home/.local/share"));
    }
    EXPECT_EQ(errors.Count(), 0u);
    {
        TestSupport::WriteWholeFile(temp / "plain", "x");
        std::string blocked = (temp / "plain/data").string();
        ScopedEnvironment data("XDG_DATA_HOME", blocked.c_str());
        Path failed = Path::AppData("Sennacor/Lanternfold/Save.trr");
        EXPECT_TRUE(failed.Text().Empty());
        EXPECT_TRUE(errors.Contains("Failed to obtain AppData directory."));
    }
}
