#include "FileIO/FileIO.h"

#include "Containers/Allocation.h"
#include "FileIO/File.h"
#include "FileIO/Path.h"

#include "ErrorCapture.h"
#include "FileTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Orlavane;
using FileTestSupport::ReturnsWithoutAWriter;

namespace {

std::vector<std::string> Names(const Array<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.emplace_back(name.CStr());
    return out;
}

String StringOf(const std::string& text)
{
    return String::FromRange(StringRange(text));
}

}

TEST(FileIO, ListingsAreSortedByNameWhateverTheFolderTextsEnding)
{
    TestSupport::TempDir temp;
    for (const char* name : {"b.trr", "a.trr", "C.trr", ".hidden", "sub/inner.trr"})
        TestSupport::WriteWholeFile(temp / name, "x");
    std::filesystem::create_directory(temp / "Alpha");
    std::filesystem::create_directory_symlink(temp / "Alpha", temp / "link");

    std::string root = temp.Path().string();
    for (const std::string& folder : {root, root + "\\", root + "\\*", root + "/", root + "/*"}) {
        SCOPED_TRACE(folder);
        Array<String> files;
        files.PushBack(StringOf("earlier"));
        ASSERT_TRUE(ListFiles(StringOf(folder), files));
        EXPECT_EQ(Names(files), (std::vector<std::string>{"earlier", ".hidden", "C.trr", "a.trr", "b.trr"}));
        Array<String> folders;
        ASSERT_TRUE(ListDirectories(StringOf(folder), folders));
        EXPECT_EQ(Names(folders), (std::vector<std::string>{"Alpha", "link", "sub"}));
    }

    Array<String> none;
    EXPECT_FALSE(ListFiles(StringOf(root + "/missing"), none));
    EXPECT_FALSE(ListDirectories(StringOf(root + "/missing"), none));
    EXPECT_TRUE(none.Empty());
}

TEST(FileIO, GetFileExtension)
{
    struct Case {
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"Systems.trr", ".trr"},
        {"archive.tar.gz", ".gz"},
        {".hidden", ".hidden"},
        {"trailing.", "."},
    };
    TestSupport::ErrorCapture errors;
    for (const Case& c : cases)
        EXPECT_STREQ(GetFileExtension(StringOf(c.name)).CStr(), c.extension) << c.name;
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_TRUE(GetFileExtension(StringOf("Makefile")).Empty());
    EXPECT_TRUE(errors.Contains("There's no extension in 'Makefile'"));
}

TEST(FileIO, ReadWholeFile)
{
    TestSupport::TempDir temp;
    TestSupport::ErrorCapture errors;
    const std::string content("abc\0def\n", 8);
    TestSupport::WriteWholeFile(temp / "data.bin", content);
    TestSupport::WriteWholeFile(temp / "empty.bin", "");

    std::uint32_t size = 0;
    char* block = ReadWholeFile(StringOf(temp.Path().string() + "\\data.bin"), size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(std::string(block, size), content);
    EXPECT_EQ(block[size], '\0');
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % AllocationAlignment, 0u);
    AlignedFree(block);

    block = ReadWholeFile(StringOf((temp / "empty.bin").string()), size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(block[0], '\0');
    AlignedFree(block);

    // Missing files and folders give null and leave size alone.
    size = 77;
    EXPECT_EQ(ReadWholeFile(StringOf((temp / "missing.bin").string()), size), nullptr);
    EXPECT_EQ(ReadWholeFile(StringOf(temp.Path().string()), size), nullptr);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(FileIO, ANamedPipeAmongTheFilesIsNoFileAndNeverBlocksItsReader)
{
    // A pipe left in a resource folder is listed with the files; reading it must not wait for a
    // writer that never comes.
    TestSupport::TempDir temp;
    std::filesystem::path pipe = temp / "stray.trr";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TestSupport::ErrorCapture errors;

    std::uint32_t size = 77;
    char* block = nullptr;
    EXPECT_TRUE(ReturnsWithoutAWriter(pipe, [&] { block = ReadWholeFile(StringOf(pipe.string()), size); }));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 77u);
    AlignedFree(block);

    bool opened = true;
    EXPECT_TRUE(ReturnsWithoutAWriter(pipe, [&] {
        File file(Path(StringRange(pipe.string())), File::OpenRead, 2);
        opened = file.IsOpen();
    }));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(errors.Contains("Failed to open file " + pipe.string() + "!"));
}
