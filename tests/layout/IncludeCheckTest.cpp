#include "IncludeRules.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

using namespace LayoutCheck;
using TestSupport::TempDir;
using TestSupport::WriteWholeFile;

namespace {

struct CheckRun {
    int exitCode;
    std::string output;
};

CheckRun RunIncludeCheck(const std::filesystem::path& root)
{
    std::string command =
        std::string(LF_INCLUDE_CHECK) + " " + root.string() + " " + LF_SOURCE_DIR "/tests/layout 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed");
    CheckRun run{0, ""};
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, read);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A copy of both libraries in which one wrong-way include is planted.
TEST(IncludeCheck, FailsOnAWrongWayIncludePlantedInTheRealTree)
{
    TempDir root;
    for (const char* library : {"engine", "soundengine"})
        std::filesystem::copy(
            std::filesystem::path(LF_SOURCE_DIR) / library, root / library, std::filesystem::copy_options::recursive);
    EXPECT_EQ(RunIncludeCheck(root.Path()).exitCode, 0);

    std::filesystem::path planted = root / "soundengine/Base/CSeArray.h";
    WriteWholeFile(planted, TestSupport::ReadWholeFile(planted) + "#include \"Api/SoundEngine.h\"\n");
    CheckRun run = RunIncludeCheck(root.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("soundengine/Base/CSeArray.h:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("includes \"Api/SoundEngine.h\", but Base may include Memory Platform "
                              "(tests/layout/soundengine.deps)"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("1 problem"), std::string::npos) << run.output;
}

const char* const kTable = R"(# comment line
Low:
Mid: Low   # trailing comment
High: Mid Low Other/Sub
High: Top/Single.h
Other:
Other/Sub: Low
Top:
Mid/Exception.cpp: High/One.h
)";

TEST(IncludeCheck, RulesAllowDownwardFoldersSingleFilesAndNamedSources)
{
    IncludeRules rules = IncludeRules::Parse(kTable, "t.deps");
    struct Case {
        const char* source;
        const char* included;
        bool allowed;
    } cases[] = {
        {"High/A.h", "Mid/B.h", true},
        {"Mid/A.h", "High/B.h", false}, // upward
        {"Mid/A.h", "Mid/B.h", true}, // own folder
        {"Low/A.h", "Vendor/B.h", true}, // not a folder of this library
        {"Low/A.h", "B.h", true}, // beside the source
        {"High/A.h", "Top/Single.h", true}, // the one allowed file
        {"High/A.h", "Top/Other.h", false}, // but not its folder
        {"Mid/Exception.cpp", "High/One.h", true}, // a named source's own line
        {"Mid/Exception.cpp", "High/Two.h", false},
        {"Mid/Other.cpp", "High/One.h", false}, // the line is that source's alone
        {"High/A.h", "Other/Sub/C.h", true}, // the longest folder decides
        {"High/A.h", "Other/C.h", false},
        {"Other/Sub/C.h", "Other/D.h", false}, // a sub-folder is a folder of its own
        {"Other/Sub/C.h", "Low/D.h", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.Allows(c.source, c.included), c.allowed) << c.source << " -> " << c.included;
}

TEST(IncludeCheck, MalformedTablesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"Low:\nMid Low\n", "t.deps:2: expected \"Folder: allowed folders and files\""},
        {"Low:\nMid High: Low\n", "t.deps:2: expected"},
        {": Low\n", "t.deps:1: expected"},
    };
    for (const Case& c : cases) {
        try {
            IncludeRules::Parse(c.text, "t.deps");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(IncludeCheck, ReportsEachRefusedIncludeAndUnlistedFolder)
{
    TempDir root;
    std::filesystem::create_directories(root / "lib/Low");
    std::filesystem::create_directories(root / "lib/Mid");
    std::filesystem::create_directories(root / "lib/New");
    WriteWholeFile(
        root / "lib/Low/A.h", "#pragma once\n#include \"Low/B.h\"\n  #  include \"Mid/C.h\"\n#include <Mid/D.h>\n");
    WriteWholeFile(root / "lib/Mid/C.h", "#include \"Low/A.h\"\n");
    WriteWholeFile(root / "lib/Mid/notes.txt", "#include \"High/X.h\"\n");
    WriteWholeFile(root / "lib/New/E.cpp", "\n");

    std::vector<std::string> problems = CheckLibrary(root.Path(), "lib", IncludeRules::Parse(kTable, "t.deps"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "lib/Low/A.h:3: includes \"Mid/C.h\", but Low may include no other folder (t.deps)");
    EXPECT_EQ(problems[1], "lib/New/E.cpp:1: lies in a folder that t.deps does not name");
}

TEST(IncludeCheck, AMissingTableIsOneProblem)
{
    TempDir root;
    std::filesystem::create_directories(root / "lib");
    std::vector<std::string> problems = CheckLibraryWithTable(root.Path(), root.Path(), "lib");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("lib.deps: cannot be read"), std::string::npos);
}

}
