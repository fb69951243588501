#include "FileIO/File.h"

#include "Containers/StringBuilder.h"
#include "FileIO/NativePath.h"
#include "FileIO/Path.h"

#include "ErrorCapture.h"
#include "FileTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace Orlavane;
using FileTestSupport::ScopedEnvironment;
using FileTestSupport::ScopedUmask;

namespace {

Path PathOf(const std::filesystem::path& path)
{
    return Path(StringRange(path.string()));
}

mode_t Mode(const std::filesystem::path& path)
{
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

}

TEST(File, WritesAndReadsBackAfterWhatTheBufferHeld)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    const std::string content("line one\n\0binary\xff", 17);
    {
        File file(PathOf(temp / "out.trr"), File::OpenWrite, 2);
        ASSERT_TRUE(file.IsOpen());
        file.Write(content.data(), static_cast<std::uint32_t>(content.size()));
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(temp / "out.trr"), content);

    // Backslashes are folder separators too.
    File file(Path(StringRange(temp.Path().string() + "\\out.trr")), File::OpenRead, 2);
    EXPECT_EQ(std::string(file.GetPath().CStr()), temp.Path().string() + "\\out.trr");
    EXPECT_EQ(file.GetSize(), content.size());
    StringBuilder buffer;
    buffer.Append("kept");
    StringRange read = file.ReadAll(buffer);
    EXPECT_EQ(std::string(read.View()), content);
    EXPECT_EQ(read.first, buffer.Begin() + 4);
    EXPECT_EQ(std::string(buffer.Range().View()), "kept" + content);
    EXPECT_EQ(*buffer.End(), '\0');
    EXPECT_EQ(errors.Count(), 0u);

    // Rewriting an existing file empties it first.
    {
        File again(PathOf(temp / "out.trr"), File::OpenReadWriteExisting, 2);
        again.Write("xy", 2);
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(temp / "out.trr"), "xy");
}

TEST(File, FailuresAreReportedAndLeaveAClosedFile)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    std::string missing = (temp / "missing.trr").string();
    {
        File file(Path(StringRange(missing)), File::OpenRead, 2);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(errors.Contains("Failed to open file " + missing + "! Error code: 2."));
        EXPECT_TRUE(errors.Contains("No such file or directory"));
        errors.Clear();
        StringBuilder buffer;
        EXPECT_TRUE(file.ReadAll(buffer).Empty());
        EXPECT_TRUE(errors.Contains("Failed to get file size!"));
        file.Write("x", 1);
        EXPECT_TRUE(errors.Contains("Failed to write file Synchronously!"));
        File copy(file);
        EXPECT_FALSE(copy.IsOpen());
    }
    errors.Clear();
    {
        // Only an existing file is rewritten; a folder is never a file.
        File rewrite(PathOf(temp / "missing.trr"), File::OpenReadWriteExisting, 2);
        EXPECT_FALSE(rewrite.IsOpen());
        File folder(PathOf(temp.Path()), File::OpenRead, 2);
        EXPECT_FALSE(folder.IsOpen());
        EXPECT_EQ(errors.Count("Failed to open file"), 2u);
        EXPECT_FALSE(std::filesystem::exists(temp / "missing.trr"));
    }
    errors.Clear();
    {
        TestSupport::WriteWholeFile(temp / "empty.trr", "");
        File empty(PathOf(temp / "empty.trr"), File::OpenRead, 2);
        StringBuilder buffer;
        EXPECT_TRUE(empty.ReadAll(buffer).Empty());
        EXPECT_TRUE(buffer.Empty());
        EXPECT_TRUE(errors.Contains("Attempting to read from an empty file!"));
    }
}

TEST(File, CopiesOwnTheirOwnHandle)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    {
        auto* original = new File(PathOf(temp / "shared.txt"), File::OpenWrite, 2);
        File copy(*original);
        original->Write("ab", 2);
        delete original;
        ASSERT_TRUE(copy.IsOpen());
        copy.Write("cd", 2);
        EXPECT_EQ(std::string(copy.GetPath().CStr()), (temp / "shared.txt").string());
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(temp / "shared.txt"), "abcd");
    EXPECT_EQ(errors.Count(), 0u);
}

// The player's folder is found wherever the data folder is named at the time of asking, through
// links too, and a folder made after a first question is found at the next.
TEST(File, PlayerFilesFollowTheDataFolderNamedAtTheTime)
{
    TestSupport::TempDir temp;
    const std::filesystem::path first = temp / "first";
    const std::filesystem::path second = temp / "second";
    std::string firstName = first.string();
    std::string secondName = second.string();
    const std::filesystem::path firstSave = first / "Sennacor/Lanternfold/Save.trr";
    const std::filesystem::path secondSave = second / "Sennacor/Lanternfold/Save.trr";
    TestSupport::WriteWholeFile(firstSave, "{}");
    std::filesystem::create_directories(second);
    {
        ScopedEnvironment data("XDG_DATA_HOME", secondName.c_str());
        EXPECT_FALSE(IsPlayerFile(firstSave.string()));
    }
    TestSupport::WriteWholeFile(secondSave, "{}");
    std::filesystem::create_directory_symlink(first / "Sennacor", temp / "link");
    {
        ScopedEnvironment data("XDG_DATA_HOME", secondName.c_str());
        EXPECT_TRUE(IsPlayerFile(secondSave.string()));
        EXPECT_FALSE(IsPlayerFile(firstSave.string()));
    }
    {
        ScopedEnvironment data("XDG_DATA_HOME", firstName.c_str());
        EXPECT_TRUE(IsPlayerFile(firstSave.string()));
        EXPECT_TRUE(IsPlayerFile((temp / "link/Lanternfold/Save.trr").string()));
        EXPECT_FALSE(IsPlayerFile(secondSave.string()));
        EXPECT_FALSE(IsPlayerFile((first / "Sennacor/Other.trr").string()));
    }
}

TEST(File, OnlyPlayerFilesWrittenGrantGroupWrite)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    ScopedUmask mask(022);
    std::string dataHome = (temp / "data").string();
    ScopedEnvironment data("XDG_DATA_HOME", dataHome.c_str());

    Path save = Path::AppData("Sennacor/Lanternfold/Save.trr");
    save.CreateDirectories();
    {
        File file(save, File::OpenWrite, 2);
        file.Write("{}", 2);
        EXPECT_EQ(Mode(save.CStr()), 0644u);
    }
    EXPECT_EQ(Mode(save.CStr()), 0664u);

    // Reading a player file, or writing any other file, leaves its mode alone.
    std::filesystem::path settings = std::filesystem::path(dataHome) / "Sennacor/Lanternfold/Settings.trr";
    TestSupport::WriteWholeFile(settings, "{}");
    {
        File file(PathOf(settings), File::OpenRead, 2);
    }
    EXPECT_EQ(Mode(settings), 0644u);
    {
        File file(PathOf(temp / "elsewhere.trr"), File::OpenWrite, 2);
        File beside(PathOf(std::filesystem::path(dataHome) / "Sennacor/Other.trr"), File::OpenWrite, 2);
    }
    EXPECT_EQ(Mode(temp / "elsewhere.trr"), 0644u);
    EXPECT_EQ(Mode(std::filesystem::path(dataHome) / "Sennacor/Other.trr"), 0644u);

    GrantUsersAccess(settings.c_str());
    EXPECT_EQ(Mode(settings), 0664u);
    EXPECT_EQ(errors.Count(), 0u);
}
