// Hostile ".trr" files read as the game reads a resource (TrrResource, through JSONInput) and by
// the trrcat tool as a process. Each read runs in a child process, so that its peak memory can be
// taken from getrusage and a crash fails only its case.
//
// Bound: the peak resident memory a read adds stays under 20 times the file's size, plus 48 MB for
// the program itself, a million items of a few bytes each included.
#include "Resource/TrrResource.h"

#include "../Meta/MetaTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

using namespace Orlavane;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool MemoryIsMeasured = false; // the sanitizers' shadow memory, allocators and quarantine
#else
constexpr bool MemoryIsMeasured = true;
#endif

constexpr long ProgramSlackKb = 48 * 1024;

struct HostileCase {
    const char* name;
    std::function<std::string()> content;
    // In the report of both readers; empty where the file reads without a report.
    const char* report;
    // Peak memory added, in multiples of the file's size.
    int memoryFactor;
};

std::string Repeat(int count, const std::function<std::string(int)>& item, const char* separator)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += separator;
        text += item(i);
    }
    return text;
}

std::string RandomBytes()
{
    std::mt19937 random(7);
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

const HostileCase Cases[] = {
    {"MillionStrings",
        [] {
            return "resource = { StringArray = [ "
                + Repeat(
                    1000000, [](int i) { return "s" + std::to_string(i); }, ", ")
                + " ] }";
        },
        "", 20},
    {"MillionEmptyStrings",
        [] {
            return "resource = { StringArray = [ "
                + Repeat(
                    1000000, [](int) { return "\"\""; }, ",")
                + " ] }";
        },
        "", 20},
    {"MillionNumbers",
        [] {
            return "resource = { Array<float> = [ "
                + Repeat(
                    1000000, [](int) { return "1"; }, ",")
                + " ] }";
        },
        "", 20},
    {"MillionNestedArrays",
        [] {
            return "resource = { Array<float> = [ "
                + Repeat(
                    1000000, [](int) { return "[1]"; }, ",")
                + " ] }";
        },
        "", 20},
    {"ManyRootEntries",
        [] {
            return Repeat(
                1700000, [](int i) { return "e" + std::to_string(i) + " = 1"; }, "\n");
        },
        "Too many items were found at the root of this file; the rest of it is ignored!", 20},
    {"OpeningBrackets", [] { return "resource = " + std::string(100000, '['); }, "Nesting is too deep", 20},
    {"LongQuotedString", [] { return "resource = { String = \"" + std::string(10 << 20, 'x') + "\" }"; }, "", 20},
    {"LongUnterminatedString", [] { return "resource = { String = \"" + std::string(10 << 20, 'x'); },
        "Could not find closing quotation!", 20},
    {"RandomBytes", RandomBytes, "JSONSerializer(", 20},
    {"NulBytes", [] { return std::string("resource = { String = \"a\0b\" }\0\0 x = \0", 38); },
        "Many items were found at the root of this file!", 20},
    {"TrailingBraces", [] { return std::string("resource = { StringArray = [ a ] } }}"); },
        "Text was found after the root item and is ignored: }}", 20},
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

struct ChildResult {
    int status = -1;
    long peakKb = 0;
    std::string output;
};

// Runs body in a child process whose standard error goes to a file; its exit code is body's.
ChildResult RunChild(const std::filesystem::path& errorFile, const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        _exit(body());
    }
    ChildResult result;
    struct rusage usage = {};
    int status = 0;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.status = status;
    result.peakKb = usage.ru_maxrss;
    result.output = TestSupport::ReadWholeFile(errorFile);
    return result;
}

// The reports of a TrrResource load, on standard error; exit code 1 when anything was reported.
int LoadAsResource(const std::string& path)
{
    TestSupport::ErrorCapture errors;
    {
        TrrResource resource;
        resource.Load(String::FromCString(path.c_str()));
    }
    for (const std::string& error : errors.Errors())
        std::fprintf(stderr, "%s\n", error.c_str());
    std::fflush(stderr);
    return errors.Count() ? 1 : 0;
}

int RunTrrcat(const std::string& path)
{
    execl(LF_TRRCAT, "trrcat", path.c_str(), static_cast<char*>(nullptr));
    return 127;
}

// Printable ASCII, line breaks and tabs: what a terminal may be sent.
bool Displayable(const std::string& text)
{
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x7F)
            return false;
    return true;
}

class HostileTrrTest : public MetaTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    static void SetUpTestSuite()
    {
        s_temp = new TestSupport::TempDir;
        TestSupport::WriteWholeFile(*s_temp / "small.trr", "resource = { StringArray = [ a ] }");
    }
    static void TearDownTestSuite()
    {
        delete s_temp;
        s_temp = nullptr;
    }

    // Checks both readers on path: the report, an exit code of 1 where something was reported,
    // nothing raw on the terminal, a short report, and the memory bound.
    void Check(const std::string& path, const char* report, bool fails, long sizeBytes, int factor)
    {
        std::string small = (*s_temp / "small.trr").string();
        ChildResult baseResource = RunChild(*s_temp / "base.err", [&] { return LoadAsResource(small); });
        ChildResult baseTool = RunChild(*s_temp / "base.err", [&] { return RunTrrcat(small); });
        ASSERT_TRUE(WIFEXITED(baseResource.status) && WEXITSTATUS(baseResource.status) == 0) << baseResource.output;
        ASSERT_TRUE(WIFEXITED(baseTool.status) && WEXITSTATUS(baseTool.status) == 0) << baseTool.output;

        struct Reader {
            const char* name;
            std::function<int()> body;
            long baseKb;
        };
        for (const Reader& reader : {Reader{"resource", [&] { return LoadAsResource(path); }, baseResource.peakKb},
                 Reader{"trrcat", [&] { return RunTrrcat(path); }, baseTool.peakKb}}) {
            SCOPED_TRACE(reader.name);
            ChildResult result = RunChild(*s_temp / "reader.err", reader.body);
            ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
            EXPECT_EQ(WEXITSTATUS(result.status), fails ? 1 : 0) << result.output.substr(0, 2000);
            EXPECT_NE(result.output.find(report), std::string::npos) << result.output.substr(0, 2000);
            EXPECT_TRUE(Displayable(result.output)) << result.output.substr(0, 2000);
            EXPECT_LT(result.output.size(), 64u * 1024u);
            if (MemoryIsMeasured) {
                long addedKb = result.peakKb - reader.baseKb;
                EXPECT_LT(addedKb, factor * sizeBytes / 1024 + ProgramSlackKb) << "file of " << sizeBytes << " bytes";
            }
        }
    }

    static TestSupport::TempDir* s_temp;
};

TestSupport::TempDir* HostileTrrTest::s_temp = nullptr;

TEST_P(HostileTrrTest, ReportsAndKeepsItsMemoryBound)
{
    const HostileCase& c = GetParam();
    std::string path = (*s_temp / (std::string(c.name) + ".trr")).string();
    long size = 0;
    {
        std::string content = c.content();
        size = static_cast<long>(content.size());
        TestSupport::WriteWholeFile(path, content);
    }
    Check(path, c.report, *c.report != 0, size, c.memoryFactor);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileTrrTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A folder, and a file whose reading fails (a folder's name reads as a file that cannot be read;
// /proc/self/mem fails every read at its start, whoever reads it).
TEST_F(HostileTrrTest, FoldersAndUnreadableFilesAreReportedByPath)
{
    std::string folder = (*s_temp / "Folder.trr").string();
    std::filesystem::create_directories(folder);
    ChildResult resource = RunChild(*s_temp / "folder.err", [&] { return LoadAsResource(folder); });
    EXPECT_TRUE(WIFEXITED(resource.status) && WEXITSTATUS(resource.status) == 1) << resource.output;
    EXPECT_NE(resource.output.find("Failed to open file " + folder), std::string::npos) << resource.output;

    for (const std::string& path : {folder, std::string("/proc/self/mem")}) {
        SCOPED_TRACE(path);
        ChildResult tool = RunChild(*s_temp / "tool.err", [&] { return RunTrrcat(path); });
        EXPECT_TRUE(WIFEXITED(tool.status) && WEXITSTATUS(tool.status) == 1) << tool.output;
        EXPECT_NE(tool.output.find("trrcat: cannot read " + path), std::string::npos) << tool.output;
    }
}

}
