// The archive packer as the build runs it: a folder packed is read back whole by the engine's archive
// reader and by unzip under the game's password, in the order the resource manager walks a folder;
// a run that fails leaves the archive that was there.
#include "ToolRun.h"

#include "Containers/StringBuilder.h"
#include "FileIO/ResourceUnpackager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Orlavane;

namespace {

std::string Capture(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char chunk[4096];
    std::size_t read;
    while (pipe && (read = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0)
        out.append(chunk, read);
    return out;
}

ContentTest::ToolResult Pack(
    const std::filesystem::path& folder, const std::filesystem::path& archive, const std::filesystem::path& scratch)
{
    return ContentTest::RunTool(
        std::string(LF_RESOURCE_PACKER) + " '" + folder.string() + "' '" + archive.string() + "'", scratch);
}

}

TEST(ResourcePacker, PacksAFolderInTheResourceManagersOrderForTheEngineAndUnzip)
{
    TestSupport::TempDir dir;
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    // Subfolders before files, depth first, each sorted: the folder walk's order, in which the
    // first file of a name wins.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Levels/Deep/Level1.trr", "deep"},
        {"Levels/Same.trr", "first"},
        {"UI/Html/page.htm", "<html></html>\n"},
        {"Big.bin", big},
        {"Empty.trr", ""},
        {"Same.trr", "second"},
    };
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        TestSupport::WriteWholeFile(dir / "Default" / it->first, it->second);

    const ContentTest::ToolResult packed = Pack(dir / "Default", dir / "Default.bin", dir.Path());
    ASSERT_EQ(packed.exitCode, 0) << packed.errors;
    EXPECT_TRUE(packed.errors.empty()) << packed.errors;

    ResourceUnpackager archive;
    archive.Open(String::FromCString((dir / "Default.bin").c_str()));
    ASSERT_TRUE(archive.IsOpen());
    String name;
    StringBuilder bytes;
    for (const auto& [expectedName, content] : entries) {
        ASSERT_TRUE(archive.NextFile(name, bytes)) << expectedName;
        EXPECT_EQ(std::string(name.Range().View()), expectedName);
        EXPECT_TRUE(bytes.Range().View() == content) << expectedName;
    }
    EXPECT_FALSE(archive.NextFile(name, bytes));

    if (std::system("command -v unzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unzip is missing (scripts/setup --dev)";
    const std::string unzip =
        "unzip -p -P " + std::string(ResourceUnpackager::Password) + " '" + (dir / "Default.bin").string() + "' ";
    EXPECT_EQ(Capture(unzip + "Big.bin"), big);
    EXPECT_EQ(Capture(unzip + "Levels/Same.trr"), "first");
    // Without the password nothing comes out.
    EXPECT_EQ(Capture("unzip -p -P wrong '" + (dir / "Default.bin").string() + "' Same.trr 2>/dev/null"), "");
}

TEST(ResourcePacker, AFailedRunLeavesTheArchiveThatWasThere)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "Default" / "a.trr", "a");
    ASSERT_EQ(Pack(dir / "Default", dir / "Default.bin", dir.Path()).exitCode, 0);
    const std::string before = TestSupport::ReadWholeFile(dir / "Default.bin");

    struct Case {
        const char* what;
        std::filesystem::path folder;
        std::filesystem::path archive;
    };
    const Case cases[] = {
        {"no such folder", dir / "Missing", dir / "Default.bin"},
        {"a file, not a folder", dir / "Default" / "a.trr", dir / "Default.bin"},
        {"an archive where no folder is", dir / "Default", dir / "nowhere" / "Default.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContentTest::ToolResult result = Pack(c.folder, c.archive, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.errors.empty());
        EXPECT_EQ(TestSupport::ReadWholeFile(dir / "Default.bin"), before);
        EXPECT_FALSE(std::filesystem::exists(c.archive.string() + ".partial"));
    }
}
