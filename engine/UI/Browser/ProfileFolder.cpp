#include "UI/Browser/ProfileFolder.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Orlavane {

namespace ProfileFolder {

namespace {

constexpr const char* Prefix = "lanternfold-browser-";
// Longer than any note written; a longer file is no note.
constexpr std::size_t NoteLimit = 256;
// How long a stopped browser's processes may take to die before the folder goes anyway: SIGKILL
// ends them at once unless one is stuck in the kernel (a hung file system).
constexpr auto GroupEndLimit = std::chrono::seconds(5);

// Up to limit bytes of a file that is not a link; empty when it cannot be read.
std::string ReadSmall(const std::string& path, std::size_t limit)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(got);
    return text;
}

// What /proc tells of a process: its pid there, its state, its process group and when it started
// (clock ticks since boot).
struct ProcessState {
    long long pid = 0;
    char state = 0;
    long long group = 0;
    unsigned long long start = 0;
};

// name: a pid, or "self".
bool ReadProcess(const std::string& name, ProcessState& process)
{
    std::string stat = ReadSmall("/proc/" + name + "/stat", 1024);
    // The name in brackets may hold spaces and brackets of its own: the fields follow the last.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    process.pid = std::strtoll(stat.c_str(), nullptr, 10);
    // Fields 3 (state), 5 (process group) and 22 (start time).
    const char* at = stat.c_str() + close + 1;
    int field = 2;
    while (*at && field < 22) {
        while (*at == ' ')
            ++at;
        ++field;
        if (field == 3)
            process.state = *at;
        else if (field == 5)
            process.group = std::strtoll(at, nullptr, 10);
        else if (field == 22)
            process.start = std::strtoull(at, nullptr, 10);
        while (*at && *at != ' ')
            ++at;
    }
    return field == 22 && process.state != 0;
}

// Whether /proc shows this process's own namespace (a process namespace entered without its own
// /proc sees another's numbers there): only then are its pids this program's.
bool ProcIsOurs()
{
    ProcessState self;
    return ReadProcess("self", self) && self.pid == getpid();
}

std::string BootId()
{
    std::string id = ReadSmall("/proc/sys/kernel/random/boot_id", 64);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

std::string ProcessNamespace()
{
    char link[64] = {};
    ssize_t n = readlink("/proc/self/ns/pid", link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string();
}

// A note: "<owner pid> <owner start> <boot id> <process namespace> <browser group>".
struct OwnerNote {
    long long owner = 0;
    unsigned long long start = 0;
    std::string boot;
    std::string space;
    long long group = 0;
};

bool ParseNumber(const std::string& text, unsigned long long& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    return fault == std::errc() && end == text.data() + text.size();
}

bool ParsePid(const std::string& text, long long& pid)
{
    unsigned long long value = 0;
    if (!ParseNumber(text, value) || value == 0 || value > 0x7fffffff)
        return false;
    pid = static_cast<long long>(value);
    return true;
}

bool ParseNote(const std::string& text, OwnerNote& note)
{
    if (text.empty() || text.size() > NoteLimit || text.back() != '\n')
        return false;
    std::string fields[5];
    std::size_t count = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ' && text[i] != '\n')
            continue;
        if (count == 5 || i == from)
            return false;
        fields[count++] = text.substr(from, i - from);
        from = i + 1;
    }
    if (count != 5 || from != text.size())
        return false;
    note.boot = fields[2];
    note.space = fields[3];
    return ParsePid(fields[0], note.owner) && ParseNumber(fields[1], note.start) && ParsePid(fields[4], note.group);
}

// Whether the note's owner has provably ended: of this machine's start and this process
// namespace, and no process of its pid and start time lives.
bool OwnerEnded(const OwnerNote& note)
{
    const std::string boot = BootId();
    const std::string space = ProcessNamespace();
    if (boot.empty() || space.empty() || note.boot != boot || note.space != space || !ProcIsOurs())
        return false;
    ProcessState process;
    if (!ReadProcess(std::to_string(note.owner), process))
        return kill(static_cast<pid_t>(note.owner), 0) != 0 && errno == ESRCH;
    return process.start != note.start;
}

// A profile folder of this user, not a link to one.
bool IsOwnFolder(const std::filesystem::path& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

}

std::string Base()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

bool Make(std::string& folder, std::string& error)
{
    std::string made = Base() + "/" + Prefix + "XXXXXX";
    if (!mkdtemp(made.data())) {
        error = std::string("no profile folder: ") + std::strerror(errno);
        return false;
    }
    folder = made;
    return true;
}

std::string NoteFor(pid_t owner, pid_t group)
{
    ProcessState process;
    const std::string boot = BootId();
    const std::string space = ProcessNamespace();
    if (!ProcIsOurs() || !ReadProcess(std::to_string(owner), process) || boot.empty() || space.empty())
        return {};
    return std::to_string(owner) + " " + std::to_string(process.start) + " " + boot + " " + space + " "
        + std::to_string(group) + "\n";
}

void Note(const std::string& folder, pid_t group)
{
    // Without a note the folder is never swept: nothing worse than before.
    const std::string text = NoteFor(getpid(), group);
    if (text.empty())
        return;
    int fd = open((folder + "/" + NoteName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] ssize_t written = write(fd, text.data(), text.size());
    close(fd);
}

void Sweep(const std::string& base)
{
    std::error_code fault;
    std::filesystem::directory_iterator entries(base, fault);
    if (fault)
        return;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(fault)) {
        if (fault)
            return;
        const std::filesystem::path& folder = entries->path();
        if (folder.filename().string().rfind(Prefix, 0) != 0 || !IsOwnFolder(folder))
            continue;
        OwnerNote note;
        if (!ParseNote(ReadSmall((folder / NoteName).string(), NoteLimit), note))
            continue;
        if (OwnerEnded(note) && !GroupLives(static_cast<pid_t>(note.group))) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
}

bool GroupLives(pid_t group)
{
    if (group <= 0)
        return false;
    // Reaped to the last: nothing to look for.
    if (kill(-group, 0) != 0 && errno == ESRCH)
        return false;
    // Zombies, not yet reaped by whoever inherited them, answer too: they write nothing more.
    if (!ProcIsOurs())
        return true;
    std::error_code fault;
    std::filesystem::directory_iterator entries("/proc", fault);
    if (fault)
        return true;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(fault)) {
        if (fault)
            return true;
        const std::string name = entries->path().filename().string();
        unsigned long long pid = 0;
        ProcessState process;
        if (ParseNumber(name, pid) && ReadProcess(name, process) && process.group == group && process.state != 'Z'
            && process.state != 'X')
            return true;
    }
    return false;
}

void Remove(pid_t group, const std::string& folder)
{
    const auto deadline = std::chrono::steady_clock::now() + GroupEndLimit;
    while (GroupLives(group) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::error_code ignored;
    for (int pass = 0; pass < 3; ++pass) {
        std::filesystem::remove_all(folder, ignored);
        if (!std::filesystem::exists(folder, ignored))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}

}
