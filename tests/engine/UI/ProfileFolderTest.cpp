// The browser's profile folders in the temporary folder: a program that ends with its browser still
// running leaves none, and one a killed program left is swept by a later start once that program
// and its browser are provably gone, never while either may still live.
#include "../Engine/ChildProgram.h"
#include "ChildProcesses.h"
#include "TestSupport.h"
#include "UI/Browser/ProfileFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Orlavane;

namespace {

// A process of the test's own, in a process group of its own, that waits to be killed.
class Sleeper {
public:
    Sleeper()
    {
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            for (;;)
                pause();
        }
        if (m_pid > 0)
            setpgid(m_pid, m_pid);
    }
    ~Sleeper() { End(); }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    pid_t Pid() const { return m_pid; }
    // Killed; left a zombie until reaped.
    void Kill()
    {
        if (m_pid > 0)
            kill(m_pid, SIGKILL);
    }
    void End()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

std::vector<std::string> Fields(const std::string& note)
{
    std::vector<std::string> fields;
    std::istringstream words(note);
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string note;
    for (const std::string& field : fields)
        note += (note.empty() ? "" : " ") + field;
    return note + "\n";
}

// note with its field at index given as value.
std::string With(const std::string& note, std::size_t index, const std::string& value)
{
    std::vector<std::string> fields = Fields(note);
    fields[index] = value;
    return Join(fields);
}

std::vector<std::string> ProfilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("lanternfold-browser-", 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

}

TEST(ProfileFolderTest, ASweepDeletesOnlyFoldersWhoseProgramAndBrowserAreProvablyGone)
{
    // A program that has ended, noted while it lived; a browser group that lives.
    std::string ended;
    {
        Sleeper owner;
        ASSERT_GT(owner.Pid(), 0);
        ended = ProfileFolder::NoteFor(owner.Pid(), owner.Pid());
    }
    ASSERT_EQ(Fields(ended).size(), 5u) << ended;
    Sleeper browser;
    ASSERT_GT(browser.Pid(), 0);
    const std::string living = ProfileFolder::NoteFor(getpid(), std::stoi(Fields(ended)[0]));
    ASSERT_EQ(Fields(living).size(), 5u) << living;
    const std::string start = Fields(living)[1];

    enum class Kind { folder, noteIsALink, folderIsALink, otherName };
    const struct {
        const char* name;
        std::optional<std::string> note;
        bool deleted;
        Kind kind = Kind::folder;
    } cases[] = {
        {"OwnerAndBrowserGone", ended, true},
        {"OwnerLives", living, false},
        {"BrowserLives", With(ended, 4, std::to_string(browser.Pid())), false},
        // The owner's pid now another process's, started at another time.
        {"OwnersPidTakenSince", With(living, 1, std::to_string(std::stoull(start) + 1)), true},
        {"NoNote", std::nullopt, false},
        {"EmptyNote", "", false},
        {"Garbage", "lanternfold\n", false},
        {"NoLineEnd", ended.substr(0, ended.size() - 1), false},
        {"ExtraField", ended.substr(0, ended.size() - 1) + " 7\n", false},
        {"TwoSpaces", With(ended, 0, Fields(ended)[0] + " "), false},
        {"PidZero", With(ended, 0, "0"), false},
        {"NegativePid", With(ended, 0, "-" + Fields(ended)[0]), false},
        {"PidPastTheLargest", With(ended, 0, "99999999999"), false},
        {"GroupZero", With(ended, 4, "0"), false},
        {"StartNotANumber", With(ended, 1, "x1"), false},
        {"AnotherBoot", With(ended, 2, "00000000-0000-0000-0000-000000000000"), false},
        {"AnotherProcessNamespace", With(ended, 3, "pid:[1]"), false},
        {"Overlong", ended.substr(0, ended.size() - 1) + std::string(300, ' ') + "\n", false},
        {"NoteIsALink", ended, false, Kind::noteIsALink},
        {"FolderIsALink", ended, false, Kind::folderIsALink},
        {"OtherName", ended, false, Kind::otherName},
    };
    TestSupport::TempDir base;
    TestSupport::TempDir elsewhere;
    auto pathOf = [&](const auto& c) {
        return base / ((c.kind == Kind::otherName ? "profile-" : "lanternfold-browser-") + std::string(c.name));
    };
    for (const auto& c : cases) {
        std::filesystem::path folder = pathOf(c);
        if (c.kind == Kind::folderIsALink) {
            std::filesystem::create_directory(elsewhere / c.name);
            std::filesystem::create_directory_symlink(elsewhere / c.name, folder);
            folder = elsewhere / c.name;
        } else {
            std::filesystem::create_directory(folder);
        }
        std::filesystem::create_directory(folder / "Default");
        if (!c.note)
            continue;
        if (c.kind == Kind::noteIsALink) {
            TestSupport::WriteWholeFile(elsewhere / "note", *c.note);
            std::filesystem::create_symlink(elsewhere / "note", folder / ProfileFolder::NoteName);
        } else {
            TestSupport::WriteWholeFile(folder / ProfileFolder::NoteName, *c.note);
        }
    }

    ProfileFolder::Sweep(base.Path().string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(pathOf(c))), !c.deleted);
    }
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "FolderIsALink" / "Default"));
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "note"));
}

// A browser's group lives while a process of it has not ended: a killed one that nobody has reaped
// yet writes nothing more.
TEST(ProfileFolderTest, AGroupLivesUntilItsLastProcessHasEndedReapedOrNot)
{
    Sleeper member;
    ASSERT_GT(member.Pid(), 0);
    EXPECT_TRUE(ProfileFolder::GroupLives(member.Pid()));
    member.Kill();
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(member.Pid()), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(ProfileFolder::GroupLives(member.Pid()));
    const pid_t group = member.Pid();
    member.End();
    EXPECT_FALSE(ProfileFolder::GroupLives(group));
    EXPECT_FALSE(ProfileFolder::GroupLives(0));
}

// A real browser's program: ended with its browser running it leaves no folder; killed it leaves
// its folder, which the next start sweeps once the browser has gone too. The program ends when the
// test tells it to, after the test has seen the folder.
TEST(ProfileFolderTest, AProgramsBrowserFolderGoesWhenTheProgramEndsOrAfterItIsKilled)
{
    const struct {
        const char* end;
        bool killed;
    } cases[] = {{"return", false}, {"wait", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        TestSupport::TempDir folder;
        TestSupport::TempDir temporary;
        ChildProgram program(LF_BROWSER_CHILD, folder.Path().string(),
            {"TMPDIR=" + temporary.Path().string(), std::string("LF_BROWSER_CHILD_END=") + c.end},
            ChildProgram::Read::outputAndErrors);
        ASSERT_GT(program.Pid(), 0);
        ASSERT_TRUE(program.ReadWhileWorking([&] { return program.Count("browser ") >= 1; }, std::chrono::seconds(60)))
            << "the program ended or stalled before its browser answered";
        const std::vector<std::string> lines = program.Lines();
        const auto started = std::find_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("browser ", 0) == 0; });
        ASSERT_NE(started, lines.end());
        const pid_t group = std::stoi(started->substr(8));
        // The program ends only once told: its folder is looked at while it still may be there.
        ASSERT_EQ(ProfilesIn(temporary.Path()).size(), 1u);
        kill(program.Pid(), c.killed ? SIGKILL : SIGUSR1);
        program.WaitForExit(std::chrono::seconds(60));
        ASSERT_FALSE(program.Running());
        // The browser's processes follow the program: killed with its own end, or quitting once the
        // program's end of their pipe has closed.
        for (int i = 0; i < 600 && !TestSupport::LiveInGroups({group}).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(TestSupport::LiveInGroups({group}).empty()) << "the browser outlived its program";
        if (c.killed) {
            EXPECT_EQ(ProfilesIn(temporary.Path()).size(), 1u) << "a killed program deletes nothing";
            ProfileFolder::Sweep(temporary.Path().string());
        }
        EXPECT_TRUE(ProfilesIn(temporary.Path()).empty()) << ProfilesIn(temporary.Path()).front() << " left behind";
    }
}
