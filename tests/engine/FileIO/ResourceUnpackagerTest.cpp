#include "FileIO/ResourceUnpackager.h"

#include "Containers/StringBuilder.h"

#include "ErrorCapture.h"
#include "FileTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ResourceUnpackagerTestCases {

using namespace Orlavane;

namespace {

const char* const Password = "marlowquince";

std::string LongName()
{
    // Folder names stay below the system's 255-byte limit; the whole entry name is 300 bytes.
    return "Deep/" + std::string(200, 'd') + "/" + std::string(90, 'n') + ".trr";
}

std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// The archive's entries in the order they are packed; the zero-byte one sits between others.
const std::vector<std::pair<std::string, std::string>>& Entries()
{
    static const std::vector<std::pair<std::string, std::string>> entries = {
        {"Systems.trr", "Systems = [\"Gameplay\", \"Graphics\"]\n"},
        {"Empty.trr", ""},
        {"UI/page.htm", "<html><body>menu</body></html>\n"},
        {"A/Same.trr", "first"},
        {"Levels/Big.bin", RandomBytes(200000)},
        {"B/Same.trr", "second"},
        {LongName(), "long"},
    };
    return entries;
}

std::string Capture(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char chunk[65536];
    std::size_t read;
    while (pipe && (read = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0)
        out.append(chunk, read);
    return out;
}

void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Text(const StringBuilder& bytes)
{
    return std::string(bytes.Range().View());
}

String StringOf(const std::string& text)
{
    return String::FromRange(StringRange(text));
}

}

class ResourceUnpackagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_temp = new TestSupport::TempDir;
        std::string files;
        for (const auto& [name, content] : Entries()) {
            TestSupport::WriteWholeFile(*s_temp / "pack" / name, content);
            files += " '" + name + "'";
        }
        std::string pack = "cd '" + (*s_temp / "pack").string() + "' && zip -q -D ";
        Shell(pack + "-P " + Password + " ../Deflated.bin" + files);
        Shell(pack + "-0 -P " + Password + " ../Stored.bin" + files);
        // Written to a pipe, zip cannot seek back: every entry carries a data descriptor.
        Shell(pack + "-P " + Password + " -" + files + " | cat > ../Streamed.bin");
        Shell(pack + "-0 -P otherword ../WrongStored.bin Systems.trr UI/page.htm Levels/Big.bin");
        Shell(pack + "-P otherword ../WrongDeflated.bin Systems.trr UI/page.htm Levels/Big.bin");
        // Without -D, folders get entries of their own.
        Shell("cd '" + (*s_temp / "pack").string() + "' && zip -q -r -P " + Password + " ../Folders.bin UI A");
    }
    static void TearDownTestSuite()
    {
        delete s_temp;
        s_temp = nullptr;
    }

    static std::string Archive(const char* name) { return (*s_temp / name).string(); }

    static TestSupport::TempDir* s_temp;
};

TestSupport::TempDir* ResourceUnpackagerTest::s_temp = nullptr;

TEST_F(ResourceUnpackagerTest, EveryEntryMatchesUnzipInArchiveOrder)
{
    for (const char* archive : {"Deflated.bin", "Stored.bin", "Streamed.bin"}) {
        SCOPED_TRACE(archive);
        std::string path = Archive(archive);
        std::vector<std::string> names = Lines(Capture("unzip -Z1 '" + path + "'"));
        ASSERT_EQ(names.size(), Entries().size());

        TestSupport::ErrorCapture errors;
        ResourceUnpackager unpackager;
        unpackager.Open(StringOf(path));
        ASSERT_TRUE(unpackager.IsOpen());
        String name;
        StringBuilder bytes;
        for (const std::string& expected : names) {
            ASSERT_TRUE(unpackager.NextFile(name, bytes)) << expected;
            EXPECT_EQ(std::string(name.CStr()), expected);
            std::string oracle = Capture("unzip -p -P " + std::string(Password) + " '" + path + "' '" + expected + "'");
            EXPECT_EQ(Text(bytes), oracle) << expected;
            EXPECT_EQ(bytes.CStr()[bytes.Size()], '\0');
        }
        EXPECT_EQ(std::string(name.CStr()), LongName());

        // The end leaves the name alone; the walk then starts over.
        EXPECT_FALSE(unpackager.NextFile(name, bytes));
        EXPECT_TRUE(bytes.Empty());
        EXPECT_EQ(std::string(name.CStr()), LongName());
        ASSERT_TRUE(unpackager.NextFile(name, bytes));
        EXPECT_EQ(std::string(name.CStr()), names.front());
        EXPECT_EQ(errors.Count(), 0u);
    }
}

TEST_F(ResourceUnpackagerTest, LookupsByNameAndByFileNameLeaveTheWalkAlone)
{
    TestSupport::ErrorCapture errors;
    ResourceUnpackager unpackager;
    unpackager.Open(StringOf(Archive("Deflated.bin")));
    String name;
    StringBuilder bytes;
    ASSERT_TRUE(unpackager.NextFile(name, bytes));
    EXPECT_STREQ(name.CStr(), "Systems.trr");

    StringBuilder found;
    EXPECT_TRUE(unpackager.LocateFile("UI/page.htm", found));
    EXPECT_EQ(Text(found), Entries()[2].second);
    EXPECT_TRUE(unpackager.LocateFile(StringRange(LongName()), found));
    EXPECT_EQ(Text(found), "long");
    EXPECT_TRUE(unpackager.LocateFile("Empty.trr", found));
    EXPECT_TRUE(found.Empty());

    // Resources are known by their file names: the first entry of a name, in archive order, wins.
    String entryName;
    EXPECT_TRUE(unpackager.LocateFileByFileName("Same.trr", entryName, found));
    EXPECT_STREQ(entryName.CStr(), "A/Same.trr");
    EXPECT_EQ(Text(found), "first");
    EXPECT_TRUE(unpackager.LocateFileByFileName("Big.bin", entryName, found));
    EXPECT_EQ(found.Size(), 200000u);
    EXPECT_TRUE(unpackager.LocateFileByFileName("Systems.trr", entryName, found));
    EXPECT_STREQ(entryName.CStr(), "Systems.trr");
    EXPECT_EQ(errors.Count(), 0u);

    ASSERT_TRUE(unpackager.NextFile(name, bytes));
    EXPECT_STREQ(name.CStr(), "Empty.trr");

    // Exact names: letter case and the stored separators count.
    for (const char* missing : {"ui/page.htm", "UI\\page.htm", "page.htm", "Same.trr"}) {
        errors.Clear();
        EXPECT_FALSE(unpackager.LocateFile(missing, found)) << missing;
        EXPECT_TRUE(errors.Contains(std::string("Could not locate resource '") + missing + "'.")) << missing;
    }
    errors.Clear();
    EXPECT_FALSE(unpackager.LocateFileByFileName("same.trr", entryName, found));
    EXPECT_FALSE(unpackager.LocateFileByFileName("", entryName, found));
    EXPECT_EQ(errors.Count("Could not locate resource"), 2u);

    ASSERT_TRUE(unpackager.NextFile(name, bytes));
    EXPECT_STREQ(name.CStr(), "UI/page.htm");
}

TEST_F(ResourceUnpackagerTest, EntriesThatDoNotDecodeAreReportedAndPassedOver)
{
    // Under another password a stored entry decrypts to bytes that fail their CRC, and a
    // deflated one mostly to data that cannot be inflated: both are reported as not decrypted,
    // naming the entry and the archive.
    for (const char* archive : {"WrongStored.bin", "WrongDeflated.bin"}) {
        SCOPED_TRACE(archive);
        TestSupport::ErrorCapture errors;
        ResourceUnpackager unpackager;
        unpackager.Open(StringOf(Archive(archive)));
        String name;
        StringBuilder bytes;
        EXPECT_FALSE(unpackager.NextFile(name, bytes));
        EXPECT_TRUE(name.Empty());
        EXPECT_EQ(errors.Count(" (wrong password or damaged archive); the entry is discarded."), 3u);
        EXPECT_TRUE(errors.Contains("Could not decrypt 'Systems.trr' from the archive " + Archive(archive)));
        EXPECT_EQ(errors.Count("Error -3"), 0u);
        StringBuilder found;
        EXPECT_FALSE(unpackager.LocateFile("Levels/Big.bin", found));
        EXPECT_TRUE(found.Empty());
    }
}

TEST_F(ResourceUnpackagerTest, ADamagedEntryIsDiscardedAndTheWalkGoesOn)
{
    for (const char* archive : {"Stored.bin", "Deflated.bin"}) {
        SCOPED_TRACE(archive);
        // Byte 100000 lies inside the 200,000 bytes of Levels/Big.bin, the only large entry.
        std::string content = TestSupport::ReadWholeFile(Archive(archive));
        content[100000] = static_cast<char>(content[100000] ^ 0x5a);
        std::string damaged = Archive((std::string("Damaged") + archive).c_str());
        TestSupport::WriteWholeFile(damaged, content);

        TestSupport::ErrorCapture errors;
        ResourceUnpackager unpackager;
        unpackager.Open(StringOf(damaged));
        std::vector<std::string> names;
        String name;
        StringBuilder bytes;
        while (unpackager.NextFile(name, bytes))
            names.emplace_back(name.CStr());
        EXPECT_EQ(names.size(), Entries().size() - 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Levels/Big.bin"), 0);
        EXPECT_EQ(errors.Count("'Levels/Big.bin' from the archive " + damaged), 1u);
        EXPECT_EQ(errors.Count(), 1u);
    }
}

TEST_F(ResourceUnpackagerTest, FolderEntriesArePassedOver)
{
    ASSERT_EQ(Lines(Capture("unzip -Z1 '" + Archive("Folders.bin") + "'")).size(), 4u);
    TestSupport::ErrorCapture errors;
    ResourceUnpackager unpackager;
    unpackager.Open(StringOf(Archive("Folders.bin")));
    std::vector<std::string> names;
    String name;
    StringBuilder bytes;
    while (unpackager.NextFile(name, bytes))
        names.emplace_back(name.CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"UI/page.htm", "A/Same.trr"}));
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ResourceUnpackagerTest, ArchivesThatCannotBeOpenedAreReported)
{
    TestSupport::ErrorCapture errors;
    ResourceUnpackager unpackager;
    String name;
    StringBuilder bytes;
    EXPECT_FALSE(unpackager.NextFile(name, bytes));
    EXPECT_FALSE(unpackager.LocateFile("Systems.trr", bytes));
    EXPECT_EQ(errors.Count("No file opened."), 2u);

    TestSupport::WriteWholeFile(*s_temp / "NotAZip.bin", "Systems = []\n");
    // A pipe of that name must not leave the reader waiting for a writer.
    ASSERT_EQ(mkfifo(Archive("Pipe.bin").c_str(), 0600), 0);
    for (const char* archive : {"Missing.bin", "NotAZip.bin", "Pipe.bin"}) {
        errors.Clear();
        std::string path = Archive(archive);
        EXPECT_TRUE(FileTestSupport::ReturnsWithoutAWriter(path, [&] { unpackager.Open(StringOf(path)); })) << archive;
        EXPECT_FALSE(unpackager.IsOpen());
        EXPECT_TRUE(errors.Contains("Error opening archive " + path + " for unpacking."));
    }
}

} // namespace ResourceUnpackagerTestCases
