#pragma once
// The processes a program under test started (its browser and that browser's helpers, each browser
// the leader of its own process group), read from /proc: to check that none outlives the program.
#include <cstdio>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// The children of pid's main thread (where the browser is started).
inline std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        int child = 0;
        while (std::fscanf(file, "%d", &child) == 1)
            children.push_back(child);
        std::fclose(file);
    }
    return children;
}

// The processes still running (zombies are ended) in the given process groups.
inline std::vector<std::string> LiveInGroups(const std::set<pid_t>& groups)
{
    std::vector<std::string> live;
    DIR* proc = opendir("/proc");
    if (!proc)
        return live;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        // A process may end between the listing and the reading.
        FILE* file = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
        if (!file)
            continue;
        char text[1024];
        std::string stat(text, std::fread(text, 1, sizeof text, file));
        std::fclose(file);
        // The fields after the name, which may hold spaces and parentheses: the state, the parent,
        // then the group.
        std::size_t close = stat.rfind(')');
        char state = 0;
        int parent = 0;
        int group = 0;
        if (close == std::string::npos
            || std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3)
            continue;
        if (state != 'Z' && groups.count(group))
            live.push_back(stat.substr(0, close + 1));
    }
    closedir(proc);
    return live;
}

}
